#pragma once
// A per-object event dispatcher with listener owners and delayed deletion: listeners removed while
// their id is being sent stay (marked) until the outermost send of that id ends. A pooled record;
// releasing it drops every listener. Main thread only.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Type.h"
#include "framework/event/EventDispatcher.h"
#include "framework/event/EventHandler.h"
#include "framework/event/EventRegInfo.h"
#include "framework/log/Log.h"
#include "framework/memory/IMemory.h"

namespace VovavAzurav {

class ActorEventDispatcher : public engine::Reflected, public IMemory {
    ENGINE_TYPE(ActorEventDispatcher)
public:
    static constexpr int MaxArguments = 4; // most arguments a send may carry

    ActorEventDispatcher() = default;
    ~ActorEventDispatcher() override;
    ActorEventDispatcher(const ActorEventDispatcher&) = delete;
    ActorEventDispatcher& operator=(const ActorEventDispatcher&) = delete;

    // Registers the handler for `owner` (borrowed, compared by identity). An equal handler marked deleted
    // is revived for the new owner with warning "AddEvent hashId deleted, repeat add: {0}"; an equal live
    // one is fatal "AddEvent hashId repeated: {0}".
    void AddEventListener(int eventId, const EventHandler& handler, const void* owner);
    // Removes the handler: marked while the id is being sent, otherwise removed and its records pooled.
    void RemoveEventListener(int eventId, const EventHandler& handler);
    // Removes every listener of `owner`, marking those of ids being sent.
    void RemoveAllListenerByOwner(const void* owner);

    // Calls the listeners present when the send starts, skipping those marked deleted. A listener of other
    // parameter types is fatal "Invalid event data type: {0}".
    template <class... Args> void SendEvent(int eventId, const Args&... args) {
        static_assert(sizeof...(Args) <= MaxArguments, "an actor event carries at most 4 arguments");
        SendTyped(eventId, detail::AsEventArg(args)...);
    }

    // Pools every listener record and empties every list (the ids stay known).
    void DestroyAllEventListener();
    // The pooled-record reset: DestroyAllEventListener().
    void Clear() override { DestroyAllEventListener(); }

    // Listener records of `eventId` (marked ones included); 0 for an unknown id.
    int ListenerCount(int eventId) const;

private:
    struct SendScope {
        SendScope(ActorEventDispatcher& dispatcher, int eventId);
        ~SendScope();
        SendScope(const SendScope&) = delete;
        SendScope& operator=(const SendScope&) = delete;
        ActorEventDispatcher& dispatcher;
        int eventId;
    };

    template <class... Args> void SendTyped(int eventId, const Args&... args) {
        auto it = _allEventListenerMap.find(eventId);
        if (it == _allEventListenerMap.end()) return;
        SendScope scope(*this, eventId);
        std::vector<EventRegInfo*>& list = it->second;
        const size_t n = list.size();
        // Bounded by the current length too: DestroyAllEventListener inside a handler empties the list.
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            const EventRegInfo* info = list[i];
            if (info->IsDeleted) continue;
            if (!info->Callback.Accepts<Args...>()) {
                Log::Fatal("Invalid event data type: {0}", eventId);
                continue;
            }
            // A copy keeps the callable alive if the handler pools its own record.
            const EventHandler callback = info->Callback;
            callback.Invoke(args...);
        }
    }

    std::vector<EventRegInfo*>& ListOf(int eventId);
    bool IsProcessing(int eventId) const;
    void RemoveAt(std::vector<EventRegInfo*>& list, size_t index);
    void AddDelayDelete(int eventId);
    void DelayDelete(int eventId);

    std::unordered_map<int, std::vector<EventRegInfo*>> _allEventListenerMap; // owns the records
    std::vector<int> _eventOrder;                                             // ids in first-registration order
    std::vector<int> _processEventList;                                       // ids being sent, innermost last
    std::vector<int> _delayDeleteEventList;                                   // ids with records marked deleted
};

} // namespace VovavAzurav
