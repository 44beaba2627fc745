#pragma once
// Dispatch of events by int id. The table of ids is one per process: every dispatcher sees it.
// Main thread only.

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "framework/event/EventDelegateData.h"
#include "framework/event/EventHandler.h"

namespace VovavAzurav {

namespace detail {
// A sent argument as it is passed on: string literals become std::string, the rest is borrowed.
template <class T> decltype(auto) AsEventArg(const T& value) {
    if constexpr (std::is_same_v<EventArgT<T>, std::string> && !std::is_same_v<std::decay_t<T>, std::string>) {
        return std::string(value);
    } else {
        return (value);
    }
}
} // namespace detail

class EventDispatcher {
public:
    static constexpr int MaxArguments = EventHandler::MaxParameters; // most arguments a send may carry

    // Registers the handler for `id`; refused (fatal "Repeated Add Handler", false) when it is registered.
    bool AddEventListener(int id, const EventHandler& handler);
    // Unregisters the handler; an id that never had a handler is ignored, a handler that is not
    // registered is fatal "Delete handle failed, not exist, EventId: {0}".
    void RemoveEventListener(int id, const EventHandler& handler);
    // As RemoveEventListener, but a handler that is not registered is ignored. True when removed.
    bool TryRemoveEventListener(int id, const EventHandler& handler);

    // Calls the handlers of `id` whose parameter types equal the argument types; nothing for an unknown id.
    template <class... Args> void Send(int id, const Args&... args) {
        static_assert(sizeof...(Args) <= MaxArguments, "an event carries at most 6 arguments");
        if (EventDelegateData* data = Find(id)) data->Callback(detail::AsEventArg(args)...);
    }

    // The data of `id`, or null when it never had a handler.
    EventDelegateData* Find(int id);

private:
    static std::unordered_map<int, std::unique_ptr<EventDelegateData>>& EventTable();
};

} // namespace VovavAzurav
