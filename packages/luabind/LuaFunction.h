#pragma once
// A reference to a Lua function, kept in the registry, called from C++ with a protected call.

#include <memory>
#include <optional>
#include <type_traits>

#include <lua.hpp>

#include "packages/luabind/LuaException.h"
#include "packages/luabind/Stack.h"
#include "packages/luabind/detail/StateCore.h"

namespace luabind {

class LuaFunction {
public:
    // An unbound reference: calling it does nothing.
    LuaFunction() = default;
    LuaFunction(const LuaFunction& other);
    LuaFunction& operator=(const LuaFunction& other);
    LuaFunction(LuaFunction&& other) noexcept;
    LuaFunction& operator=(LuaFunction&& other) noexcept;
    ~LuaFunction();

    // A reference to the value at `index` of L's stack; unbound when it is not a function.
    static LuaFunction FromStack(lua_State* L, int index);

    // True while the function exists and its state is not disposed.
    bool IsBound() const { return m_core != nullptr && !m_core->disposed && m_core->L != nullptr; }
    // Forgets the function (the reference becomes unbound).
    void Release();

    // Calls the function protected. R = void ignores results; otherwise returns the first result converted
    // to R (none for nil, or when unbound). A Lua error (or a result that does not convert) throws
    // LuaException with the Lua error text and traceback. No heap allocation for numbers, booleans and
    // engine objects.
    template <class R = void, class... Args> auto Call(const Args&... args) const;

    // Pushes the function onto `L` (nil when unbound); for code that drives the stack itself.
    void Push(lua_State* L) const;

private:
    LuaFunction(std::shared_ptr<detail::StateCore> core, int ref) : m_core(std::move(core)), m_ref(ref) {}
    [[noreturn]] static void ThrowBadResult(lua_State* L, int index);

    std::shared_ptr<detail::StateCore> m_core;
    int m_ref = LUA_NOREF; // registry reference of the function
};

template <> struct Stack<LuaFunction> {
    static int Push(lua_State* L, const LuaFunction& function) {
        function.Push(L);
        return 1;
    }
    // Unbound for nil; throws for a value that is not a function.
    static LuaFunction Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return {};
        if (lua_type(L, index) != LUA_TFUNCTION) detail::ThrowArgumentError(L, index, "function");
        return LuaFunction::FromStack(L, index);
    }
};

template <class R, class... Args> auto LuaFunction::Call(const Args&... args) const {
    constexpr bool kNoResult = std::is_void_v<R>;
    if (!IsBound()) {
        if constexpr (kNoResult) {
            return;
        } else {
            return std::optional<R>{};
        }
    }
    lua_State* L = m_core->L;
    detail::CallScope scope(*m_core);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    const int nargs = (0 + ... + luabind::Push(L, args));
    detail::ProtectedCall(L, nargs, kNoResult ? 0 : 1, scope.top() + 1);
    if constexpr (kNoResult) {
        return;
    } else {
        const int index = scope.top() + 2;
        try {
            return Stack<std::optional<R>>::Check(L, index);
        } catch (const ArgumentError&) {
            ThrowBadResult(L, index);
        }
    }
}

} // namespace luabind
