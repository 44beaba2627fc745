/*
 * Forwards the engine's frame callbacks to three dispatchers held in the support script's
 * internals table. SetLuaState looks them up once, so a frame needs no table access by name. When
 * the state is disposed the references become unbound and the callbacks do nothing.
 */
#include "packages/luabind/LuaLooper.h"

#include "engine/app/Clock.h"
#include "packages/luabind/LuaState.h"

ENGINE_REGISTER_TYPE(luabind::LuaLooper, "luabind.LuaLooper", engine::Behaviour)

namespace luabind {
namespace {

// A dispatcher of the support script's internals table.
LuaFunction Dispatcher(lua_State* L, int internalsRef, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, internalsRef);
    lua_getfield(L, -1, name);
    LuaFunction function = LuaFunction::FromStack(L, -1);
    lua_pop(L, 2);
    return function;
}

} // namespace

void LuaLooper::SetLuaState(LuaState* state) {
    // The old references go first, so a null or disposed state leaves the looper idle.
    m_update.Release();
    m_lateUpdate.Release();
    m_fixedUpdate.Release();
    m_core.reset();
    if (state == nullptr || state->IsDisposed()) return;
    m_core = state->core();
    lua_State* L = state->L();
    m_update = Dispatcher(L, m_core->internalsRef, "update");
    m_lateUpdate = Dispatcher(L, m_core->internalsRef, "lateUpdate");
    m_fixedUpdate = Dispatcher(L, m_core->internalsRef, "fixedUpdate");
}

// The LuaState destructor clears owner, while m_core keeps the core itself readable.
LuaState* LuaLooper::luaState() const { return m_core != nullptr ? m_core->owner : nullptr; }

void LuaLooper::Update() { m_update.Call(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }

void LuaLooper::LateUpdate() { m_lateUpdate.Call(); }

void LuaLooper::FixedUpdate() { m_fixedUpdate.Call(engine::Time::fixedDeltaTime()); }

void LuaLooper::OnDestroy() { SetLuaState(nullptr); }

} // namespace luabind
