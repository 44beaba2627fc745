#pragma once
// The per-frame driver: raises the layer's Lua frame events (luabind.Update, luabind.LateUpdate,
// luabind.FixedUpdate) in the state it is given, which also advances the scripts' routines.

#include <memory>

#include "engine/core/Behaviour.h"
#include "packages/luabind/LuaFunction.h"

namespace luabind {

class LuaState;

class LuaLooper : public engine::Behaviour {
    ENGINE_TYPE(LuaLooper)
public:
    // Drives `state` from now on (null stops driving). Borrowed: the looper notices when it is disposed.
    void SetLuaState(LuaState* state);
    // The driven state; null when none was given or it has been destroyed.
    LuaState* luaState() const;

    // Each raises its Lua event; Update passes (deltaTime, unscaledDeltaTime), FixedUpdate
    // (fixedDeltaTime), in seconds. A Lua error escapes as LuaException (the engine logs it).
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<detail::StateCore> m_core;
    LuaFunction m_update;
    LuaFunction m_lateUpdate;
    LuaFunction m_fixedUpdate;
};

} // namespace luabind
