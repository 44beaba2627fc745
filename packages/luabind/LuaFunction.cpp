/*
 * Keeps a Lua function alive from C++ with a registry reference and a shared hold on the state's
 * core. Each bound copy owns a reference of its own, and a move hands the reference over. Once the
 * state is disposed, IsBound is false, so a copy comes out unbound and Push gives nil.
 */
#include "packages/luabind/LuaFunction.h"

namespace luabind {

LuaFunction LuaFunction::FromStack(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TFUNCTION) return {};
    std::shared_ptr<detail::StateCore> core = detail::SharedCore(L);
    if (core == nullptr || core->disposed) return {};
    // luaL_ref pops the value it stores, so a duplicate is pushed and the caller's stack stays as
    // it was.
    lua_pushvalue(L, index);
    return LuaFunction(std::move(core), luaL_ref(L, LUA_REGISTRYINDEX));
}

LuaFunction::LuaFunction(const LuaFunction& other) {
    if (!other.IsBound()) return;
    lua_State* L = other.m_core->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_ref);
    m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    m_core = other.m_core;
}

LuaFunction& LuaFunction::operator=(const LuaFunction& other) {
    if (this != &other) {
        LuaFunction copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaFunction::LuaFunction(LuaFunction&& other) noexcept : m_core(std::move(other.m_core)), m_ref(other.m_ref) {
    other.m_ref = LUA_NOREF;
}

LuaFunction& LuaFunction::operator=(LuaFunction&& other) noexcept {
    if (this != &other) {
        Release();
        m_core = std::move(other.m_core);
        m_ref = other.m_ref;
        other.m_ref = LUA_NOREF;
    }
    return *this;
}

LuaFunction::~LuaFunction() { Release(); }

// Tests L and not the disposed flag: a state disposed during its own call is still open, and the
// reference is given back to it.
void LuaFunction::Release() {
    // A closed state took its registry with it.
    if (m_core != nullptr && m_core->L != nullptr && m_ref != LUA_NOREF)
        luaL_unref(m_core->L, LUA_REGISTRYINDEX, m_ref);
    m_core.reset();
    m_ref = LUA_NOREF;
}

void LuaFunction::Push(lua_State* L) const {
    if (!IsBound()) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
}

void LuaFunction::ThrowBadResult(lua_State* L, int index) {
    throw LuaException("bad result of a Lua function (got " + detail::TypeNameAt(L, index) + ")", {});
}

} // namespace luabind
