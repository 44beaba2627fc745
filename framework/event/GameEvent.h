#pragma once
// The process-wide publish/subscribe service, by int id or by name (see RuntimeId). A send reaches
// only the handlers whose parameter types equal the decayed argument types (see EventHandler).
// Handlers added or removed while their id is being dispatched take effect when that dispatch ends,
// also when a handler throws. Main thread only.

#include <string_view>

#include "framework/event/EventHandler.h"
#include "framework/event/EventMgr.h"
#include "framework/event/RuntimeId.h"

namespace VovavAzurav {

class GameEvent {
public:
    // Registers; true when accepted. A handler registered already is fatal "Repeated Add Handler".
    static bool AddEventListener(int id, const EventHandler& handler) {
        return EventMgr().Dispatcher().AddEventListener(id, handler);
    }
    static bool AddEventListener(std::string_view name, const EventHandler& handler) {
        return AddEventListener(RuntimeId::ToRuntimeId(name), handler);
    }

    // Unregisters; a handler that is not registered is fatal "Delete handle failed, not exist, EventId: {0}".
    static void RemoveEventListener(int id, const EventHandler& handler) {
        EventMgr().Dispatcher().RemoveEventListener(id, handler);
    }
    static void RemoveEventListener(std::string_view name, const EventHandler& handler) {
        RemoveEventListener(RuntimeId::ToRuntimeId(name), handler);
    }
    // Unregisters when registered; true when removed (or queued for removal during a dispatch).
    static bool TryRemoveEventListener(int id, const EventHandler& handler) {
        return EventMgr().Dispatcher().TryRemoveEventListener(id, handler);
    }

    // Dispatches 0 to 6 arguments to the handlers of exactly their types.
    template <class... Args> static void Send(int id, const Args&... args) {
        EventMgr().Dispatcher().Send(id, args...);
    }
    template <class... Args> static void Send(std::string_view name, const Args&... args) {
        Send(RuntimeId::ToRuntimeId(name), args...);
    }

    // The manager, alive for the whole process.
    static VovavAzurav::EventMgr& EventMgr();
    // EventMgr().GetInterface<T>(): null when nothing is registered for T.
    template <class T> static T* Get() { return EventMgr().GetInterface<T>(); }
};

} // namespace VovavAzurav
