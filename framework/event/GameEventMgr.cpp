#include "framework/event/GameEventMgr.h"

#include "framework/event/GameEvent.h"

ENGINE_REGISTER_TYPE(VovavAzurav::GameEventMgr, "VovavAzurav.GameEventMgr", engine::Reflected, VovavAzurav::IMemory)

namespace VovavAzurav {

GameEventMgr::~GameEventMgr() { Clear(); }

void GameEventMgr::AddEvent(int id, const EventHandler& handler) {
    if (!GameEvent::AddEventListener(id, handler)) return;
    _listEventTypes.push_back(id);
    _listHandles.push_back(handler);
}

void GameEventMgr::Clear() {
    if (!_isInit) return;
    // Tolerant removal: an owner may have removed a handler itself, and stopping half-way would
    // leave the rest registered with handlers into a dead owner.
    for (size_t i = 0; i < _listEventTypes.size(); ++i)
        GameEvent::TryRemoveEventListener(_listEventTypes[i], _listHandles[i]);
    _listEventTypes.clear();
    _listHandles.clear();
}

} // namespace VovavAzurav
