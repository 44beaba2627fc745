#pragma once
// The process-wide event manager: the dispatcher, and a registry of objects that implement event
// interfaces, by the interface's full type name. Registered objects are borrowed: whoever registers
// one keeps it alive for as long as it can be looked up.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/event/EventDispatcher.h"

namespace VovavAzurav {

class EventMgr {
public:
    // The dispatcher, created with the manager.
    EventDispatcher& Dispatcher() { return m_dispatcher; }

    // Registers `wrap` under T's full type name; a name that is taken raises.
    template <class T> void RegWrapInterface(T* wrap) { RegWrapInterface(T::StaticType().FullName(), wrap); }
    // Registers `wrap` under `typeName`; an empty name is ignored, a name that is taken raises.
    template <class W> void RegWrapInterface(std::string_view typeName, W* wrap) {
        if (typeName.empty()) return;
        EventEntryData entry;
        // Throwing the pointer lets GetInterface convert it to any public base by a catch clause.
        if (wrap != nullptr) entry.InterfaceWrap = [wrap] { throw wrap; };
        Store(typeName, std::move(entry));
    }

    // The object registered under T's full name as a T; null when T has no full name, nothing is
    // registered or the object is null. An object that is not a T raises.
    template <class T> T* GetInterface() const {
        if constexpr (!requires { T::StaticType(); }) {
            return nullptr;
        } else {
            const EventEntryData* entry = Lookup(T::StaticType().FullName());
            if (entry == nullptr || !entry->InterfaceWrap) return nullptr;
            try {
                entry->InterfaceWrap();
            } catch (T* wrap) {
                return wrap;
            } catch (...) {
            }
            throw std::runtime_error("Event interface '" + T::StaticType().FullName() + "' is registered with " +
                                     "an object of another type.");
        }
    }

private:
    struct EventEntryData {
        std::function<void()> InterfaceWrap; // throws the registered pointer; empty for null
    };
    void Store(std::string_view typeName, EventEntryData entry);
    const EventEntryData* Lookup(const std::string& typeName) const;

    EventDispatcher m_dispatcher;
    std::unordered_map<std::string, EventEntryData> _eventEntryMap;
};

} // namespace VovavAzurav
