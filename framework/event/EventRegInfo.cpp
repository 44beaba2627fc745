/*
 * Fills listener records taken from the reference pool and resets them for reuse.
 */
#include "framework/event/EventRegInfo.h"

#include "framework/memory/MemoryPool.h"

ENGINE_REGISTER_TYPE(VovavAzurav::EventRegInfo, "VovavAzurav.EventRegInfo", engine::Reflected, VovavAzurav::IMemory)

namespace VovavAzurav {

EventRegInfo* EventRegInfo::Alloc(const EventHandler& handler, const void* owner) {
    EventRegInfo* record = MemoryPool::Acquire<EventRegInfo>();
    // Every field is set, so nothing from an earlier use of the record shows through.
    record->Callback = handler;
    record->Owner = owner;
    record->IsDeleted = false;
    return record;
}

void EventRegInfo::Release(EventRegInfo* record) { MemoryPool::Release(record); }

void EventRegInfo::Clear() {
    // Assigning an empty handler drops this record's share of the callable and whatever it
    // captured.
    Callback = EventHandler();
    Owner = nullptr;
    IsDeleted = false;
}

} // namespace VovavAzurav
