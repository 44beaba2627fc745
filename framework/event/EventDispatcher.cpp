/*
 * Routes calls to the handler data of an id, kept in one table that all dispatchers share. Adding
 * a handler creates the entry of a new id; lookups and removals never add or drop entries.
 */
#include "framework/event/EventDispatcher.h"

namespace VovavAzurav {

std::unordered_map<int, std::unique_ptr<EventDelegateData>>& EventDispatcher::EventTable() {
    // Held by pointer so the data stays where it is while the table grows during a dispatch.
    static std::unordered_map<int, std::unique_ptr<EventDelegateData>> table;
    return table;
}

EventDelegateData* EventDispatcher::Find(int id) {
    auto& table = EventTable();
    auto it = table.find(id);
    return it != table.end() ? it->second.get() : nullptr;
}

bool EventDispatcher::AddEventListener(int id, const EventHandler& handler) {
    // A new id gets a null slot here, which is filled before use.
    auto& slot = EventTable()[id];
    if (!slot) slot = std::make_unique<EventDelegateData>(id);
    return slot->AddHandler(handler);
}

void EventDispatcher::RemoveEventListener(int id, const EventHandler& handler) {
    // With true, a missing handler is fatal outside a dispatch; during one, RmvHandler only
    // returns false.
    if (EventDelegateData* data = Find(id)) data->RmvHandler(handler, true);
}

bool EventDispatcher::TryRemoveEventListener(int id, const EventHandler& handler) {
    EventDelegateData* data = Find(id);
    return data != nullptr && data->RmvHandler(handler, false);
}

} // namespace VovavAzurav
