#pragma once
// A pooled per-owner record of event registrations, so an owner can drop all of them at once by
// releasing the record to the reference pool (or deleting it).

#include <vector>

#include "engine/core/Type.h"
#include "framework/event/EventHandler.h"
#include "framework/memory/IMemory.h"

namespace VovavAzurav {

class GameEventMgr : public engine::Reflected, public IMemory {
    ENGINE_TYPE(GameEventMgr)
public:
    GameEventMgr() = default;
    // Removes what the record still holds.
    ~GameEventMgr() override;
    GameEventMgr(const GameEventMgr&) = delete;
    GameEventMgr& operator=(const GameEventMgr&) = delete;

    // GameEvent::AddEventListener(id, handler); the pair is recorded only when it is accepted.
    void AddEvent(int id, const EventHandler& handler);
    // Removes every recorded registration that is still there, in recording order, and forgets them all;
    // a registration already removed elsewhere is skipped. The record stays usable.
    void Clear() override;

    // Number of recorded registrations.
    int Count() const { return static_cast<int>(_listEventTypes.size()); }

private:
    std::vector<int> _listEventTypes;
    std::vector<EventHandler> _listHandles; // entry i belongs to _listEventTypes[i]
    bool _isInit = true;
};

} // namespace VovavAzurav
