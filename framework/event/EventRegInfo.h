#pragma once
// A listener record of ActorEventDispatcher, taken from and given back to the reference pool.

#include "engine/core/Type.h"
#include "framework/event/EventHandler.h"
#include "framework/memory/IMemory.h"

namespace VovavAzurav {

class EventRegInfo : public engine::Reflected, public IMemory {
    ENGINE_TYPE(EventRegInfo)
public:
    EventHandler Callback;       // the handler
    const void* Owner = nullptr; // compared by identity; borrowed
    bool IsDeleted = false;      // removed during a send; dropped when the send ends

    // A record from the reference pool with the handler and owner set; the caller owns it.
    static EventRegInfo* Alloc(const EventHandler& handler, const void* owner);
    // Gives the record back to the reference pool.
    static void Release(EventRegInfo* record);

    // Handler and owner to null, not deleted.
    void Clear() override;
};

} // namespace VovavAzurav
