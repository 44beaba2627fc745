/*
 * Stores and finds interface entries by name; the first registration of a name stays and a second
 * one throws.
 */
#include "framework/event/EventMgr.h"

namespace VovavAzurav {

void EventMgr::Store(std::string_view typeName, EventEntryData entry) {
    auto [it, added] = _eventEntryMap.try_emplace(std::string(typeName), std::move(entry));
    if (!added) throw std::runtime_error("Event interface '" + std::string(typeName) + "' is already registered.");
}

const EventMgr::EventEntryData* EventMgr::Lookup(const std::string& typeName) const {
    auto it = _eventEntryMap.find(typeName);
    // The address survives later insertions, because unordered_map does not move its elements on a
    // rehash.
    return it != _eventEntryMap.end() ? &it->second : nullptr;
}

} // namespace VovavAzurav
