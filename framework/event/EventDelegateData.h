#pragma once
// The handlers of one event id, with the changes made while the id is being dispatched.

#include <cstddef>
#include <vector>

#include "framework/event/EventHandler.h"

namespace VovavAzurav {

class EventDelegateData {
public:
    explicit EventDelegateData(int eventType) : _eventType(eventType) {}

    int EventType() const { return _eventType; }
    // True while a dispatch of this id runs (also a nested one).
    bool IsExecute() const { return _executeDepth > 0; }
    // Live handlers, in registration order.
    const std::vector<EventHandler>& Handlers() const { return _listExist; }

    // Registers the handler (deferred during a dispatch). A handler that is registered once the
    // pending changes apply is refused: fatal "Repeated Add Handler" and false.
    bool AddHandler(const EventHandler& handler);
    // Unregisters the handler (deferred during a dispatch). Outside a dispatch a missing handler is
    // fatal "Delete handle failed, not exist, EventId: {0}" when `mustExist`, else ignored.
    // True when the handler was (or will be) removed.
    bool RmvHandler(const EventHandler& handler, bool mustExist);

    // Calls every live handler whose parameter types equal the argument types, in registration order.
    // Changes made meanwhile apply when the outermost dispatch of this id ends, also when a handler throws.
    template <class... Args> void Callback(const Args&... args) {
        ExecuteScope scope(*this);
        // The live list does not change while any dispatch of this id runs: changes are pending.
        for (size_t i = 0; i < _listExist.size(); ++i) {
            const EventHandler& handler = _listExist[i];
            if (handler.Accepts<Args...>()) handler.Invoke(args...);
        }
    }

private:
    struct ExecuteScope {
        explicit ExecuteScope(EventDelegateData& data) : data(data) { ++data._executeDepth; }
        ~ExecuteScope() {
            if (--data._executeDepth == 0) data.CheckModify();
        }
        ExecuteScope(const ExecuteScope&) = delete;
        ExecuteScope& operator=(const ExecuteScope&) = delete;
        EventDelegateData& data;
    };

    // How many times the handler is registered once the pending changes apply.
    std::ptrdiff_t EffectiveCount(const EventHandler& handler) const;
    void CheckModify();

    int _eventType;
    std::vector<EventHandler> _listExist;
    std::vector<EventHandler> _addList;
    std::vector<EventHandler> _deleteList;
    int _executeDepth = 0; // dispatches of this id on the stack
    bool _dirty = false;
};

} // namespace VovavAzurav
