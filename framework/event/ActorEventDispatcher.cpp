/*
 * Keeps a list of listener records for each event id and puts off dropping records while that id
 * is being sent. A SendScope marks an id as in progress for its lifetime. Removals made meanwhile
 * only flag records and queue the id; when the last scope for that id ends, DelayDelete releases
 * the flagged ones. Outside a send, removal releases records at once.
 */
#include "framework/event/ActorEventDispatcher.h"

#include <algorithm>

ENGINE_REGISTER_TYPE(VovavAzurav::ActorEventDispatcher, "VovavAzurav.ActorEventDispatcher", engine::Reflected,
                     VovavAzurav::IMemory)

namespace VovavAzurav {

// Nested sends of one id push it once each, so the list acts as a depth count.
ActorEventDispatcher::SendScope::SendScope(ActorEventDispatcher& dispatcher, int eventId)
    : dispatcher(dispatcher), eventId(eventId) {
    dispatcher._processEventList.push_back(eventId);
}

ActorEventDispatcher::SendScope::~SendScope() {
    // Runs also when a handler throws, so the id never stays "in progress".
    auto& process = dispatcher._processEventList;
    // Searches from the back to drop only the innermost entry: with [5, 7, 5] and id 5, the list
    // becomes [5, 7] and 5 still counts as in progress.
    auto last = std::find(process.rbegin(), process.rend(), eventId);
    // The id may already be gone, since DestroyAllEventListener clears this list.
    if (last != process.rend()) process.erase(std::next(last).base());
    // Deletion waits for the outermost send of the id: an outer send still walks the list.
    if (!dispatcher.IsProcessing(eventId)) dispatcher.DelayDelete(eventId);
}

ActorEventDispatcher::~ActorEventDispatcher() { DestroyAllEventListener(); }

std::vector<EventRegInfo*>& ActorEventDispatcher::ListOf(int eventId) {
    auto [it, added] = _allEventListenerMap.try_emplace(eventId);
    // Recorded only on first use, so each id appears once and RemoveAllListenerByOwner visits ids
    // in a fixed order.
    if (added) _eventOrder.push_back(eventId);
    return it->second;
}

bool ActorEventDispatcher::IsProcessing(int eventId) const {
    return std::find(_processEventList.begin(), _processEventList.end(), eventId) != _processEventList.end();
}

void ActorEventDispatcher::AddEventListener(int eventId, const EventHandler& handler, const void* owner) {
    std::vector<EventRegInfo*>& list = ListOf(eventId);
    // The search includes flagged records, so adding a handler again during a send revives its
    // record instead of creating a second one.
    auto it =
        std::find_if(list.begin(), list.end(), [&](const EventRegInfo* info) { return info->Callback == handler; });
    if (it == list.end()) {
        list.push_back(EventRegInfo::Alloc(handler, owner));
        return;
    }
    if (!(*it)->IsDeleted) {
        Log::Fatal("AddEvent hashId repeated: {0}", eventId);
        return;
    }
    (*it)->IsDeleted = false;
    // The revived listener belongs to whoever added it now, so that owner's removal finds it.
    (*it)->Owner = owner;
    Log::Warning("AddEvent hashId deleted, repeat add: {0}", eventId);
}

void ActorEventDispatcher::RemoveEventListener(int eventId, const EventHandler& handler) {
    auto found = _allEventListenerMap.find(eventId);
    if (found == _allEventListenerMap.end()) return;
    std::vector<EventRegInfo*>& list = found->second;
    if (IsProcessing(eventId)) {
        // Only flags the record, since erasing would shift the list under the send that is walking
        // it.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const EventRegInfo* info) { return !info->IsDeleted && info->Callback == handler; });
        if (it == list.end()) return;
        (*it)->IsDeleted = true;
        AddDelayDelete(eventId);
        return;
    }
    // Keeps the order of the remaining listeners and leaves the removed pointers intact at the
    // tail, where they can be copied out and released after the erase.
    auto removed = std::stable_partition(list.begin(), list.end(),
                                         [&](const EventRegInfo* info) { return !(info->Callback == handler); });
    std::vector<EventRegInfo*> dropped(removed, list.end());
    list.erase(removed, list.end());
    for (EventRegInfo* info : dropped)
        EventRegInfo::Release(info);
}

void ActorEventDispatcher::RemoveAllListenerByOwner(const void* owner) {
    for (int eventId : _eventOrder) {
        std::vector<EventRegInfo*>& list = _allEventListenerMap[eventId];
        const bool processing = IsProcessing(eventId);
        bool marked = false;
        for (size_t i = 0; i < list.size();) {
            EventRegInfo* info = list[i];
            if (info->Owner != owner) {
                ++i;
            } else if (processing) {
                if (!info->IsDeleted) {
                    info->IsDeleted = true;
                    marked = true;
                }
                ++i;
            } else {
                RemoveAt(list, i); // the moved-in record is examined next
            }
        }
        // Queued only if this call flagged something new; records flagged earlier were queued
        // then.
        if (marked) AddDelayDelete(eventId);
    }
}

// Fills the gap with the last record, so order is not kept: removing index 0 of [A, B, C] gives
// [C, B]. Callers must test the same index again.
void ActorEventDispatcher::RemoveAt(std::vector<EventRegInfo*>& list, size_t index) {
    EventRegInfo* removed = list[index];
    list[index] = list.back();
    list.pop_back();
    EventRegInfo::Release(removed);
}

// An id is queued at most once, so the single erase in DelayDelete clears it fully.
void ActorEventDispatcher::AddDelayDelete(int eventId) {
    if (std::find(_delayDeleteEventList.begin(), _delayDeleteEventList.end(), eventId) != _delayDeleteEventList.end()) {
        return;
    }
    _delayDeleteEventList.push_back(eventId);
    Log::Info("delay delete eventId[{0}]", eventId);
}

void ActorEventDispatcher::DelayDelete(int eventId) {
    auto registered = std::find(_delayDeleteEventList.begin(), _delayDeleteEventList.end(), eventId);
    if (registered == _delayDeleteEventList.end()) return;
    _delayDeleteEventList.erase(registered);
    auto found = _allEventListenerMap.find(eventId);
    if (found == _allEventListenerMap.end()) return;
    std::vector<EventRegInfo*>& list = found->second;
    for (size_t i = 0; i < list.size();) {
        // A listener revived since it was flagged is kept here.
        if (!list[i]->IsDeleted) {
            ++i;
            continue;
        }
        Log::Info("remove delay delete eventId[{0}]", eventId);
        RemoveAt(list, i);
    }
}

void ActorEventDispatcher::DestroyAllEventListener() {
    for (auto& [eventId, list] : _allEventListenerMap) {
        std::vector<EventRegInfo*> records;
        // Empties the mapped list before any record is released, so the map holds no released
        // pointers. The ids themselves stay registered.
        records.swap(list);
        for (EventRegInfo* info : records)
            EventRegInfo::Release(info);
    }
    _processEventList.clear();
    _delayDeleteEventList.clear();
}

int ActorEventDispatcher::ListenerCount(int eventId) const {
    auto found = _allEventListenerMap.find(eventId);
    // Flagged records still waiting for deletion are counted too.
    return found != _allEventListenerMap.end() ? static_cast<int>(found->second.size()) : 0;
}

} // namespace VovavAzurav
