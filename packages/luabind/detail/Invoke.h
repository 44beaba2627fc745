#pragma once
// Turns C++ functions and member functions into lua_CFunctions. Internal to the binding layer.

#include <cxxabi.h>

#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "packages/luabind/Stack.h"

namespace luabind::detail {

// Runs `body` (which returns the number of results) and turns any C++ exception into a Lua error with its
// message, so that no exception crosses a Lua frame. Lua's own errors pass through untouched.
template <class Body> int Guarded(lua_State* L, Body&& body) {
    {
        std::string message;
        try {
            return body();
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            // A foreign exception is Lua's own error unwinding through this frame.
            if (abi::__cxa_current_exception_type() == nullptr) throw;
            message = "unknown C++ exception";
        }
        luaL_where(L, 1);
        lua_pushlstring(L, message.data(), message.size());
        lua_concat(L, 2);
    }
    return lua_error(L);
}

template <class F> struct Signature;
template <class R, class... A> struct Signature<R (*)(A...)> {
    using Return = R;
    using Params = std::tuple<A...>;
    static constexpr bool kMember = false;
};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class R, class C, class... A> struct Signature<R (C::*)(A...)> {
    using Return = R;
    using Class = C;
    using Params = std::tuple<A...>;
    static constexpr bool kMember = true;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {};

template <class P> using StackOf = Stack<std::remove_cvref_t<P>>;

template <class R, class Call> int PushResult(lua_State* L, Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        return luabind::Push(L, call());
    }
}

// Arguments from stack index `first` on; a member function takes its receiver from index 1.
template <auto F, class Params, size_t... I> int InvokeWith(lua_State* L, int first, std::index_sequence<I...>) {
    using S = Signature<decltype(F)>;
    using R = typename S::Return;
    if constexpr (S::kMember) {
        using C = typename S::Class;
        C* self = Stack<C*>::CheckSelf(L, 1);
        std::tuple<decltype(StackOf<std::tuple_element_t<I, Params>>::Check(L, 0))...> args{
            StackOf<std::tuple_element_t<I, Params>>::Check(L, first + static_cast<int>(I))...};
        return PushResult<R>(L, [&]() -> decltype(auto) { return (self->*F)(std::get<I>(std::move(args))...); });
    } else {
        std::tuple<decltype(StackOf<std::tuple_element_t<I, Params>>::Check(L, 0))...> args{
            StackOf<std::tuple_element_t<I, Params>>::Check(L, first + static_cast<int>(I))...};
        return PushResult<R>(L, [&]() -> decltype(auto) { return F(std::get<I>(std::move(args))...); });
    }
}

// A free function whose parameters all come from Lua (statics, property getters without receiver).
template <auto F> int CallFunction(lua_State* L) {
    return Guarded(L, [L] {
        using Params = typename Signature<decltype(F)>::Params;
        return InvokeWith<F, Params>(L, 1, std::make_index_sequence<std::tuple_size_v<Params>>{});
    });
}

template <auto F, size_t... I> int CallWithReceiver(lua_State* L, std::index_sequence<I...>) {
    using S = Signature<decltype(F)>;
    using Params = typename S::Params;
    using Self = std::remove_cvref_t<std::tuple_element_t<0, Params>>;
    static_assert(std::is_pointer_v<Self>, "a bound method's first parameter is a pointer to its class");
    Self self = Stack<Self>::CheckSelf(L, 1);
    std::tuple<decltype(StackOf<std::tuple_element_t<I + 1, Params>>::Check(L, 0))...> args{
        StackOf<std::tuple_element_t<I + 1, Params>>::Check(L, 2 + static_cast<int>(I))...};
    return PushResult<typename S::Return>(L,
                                          [&]() -> decltype(auto) { return F(self, std::get<I>(std::move(args))...); });
}

// An instance method: a member function, or a free function whose first parameter is the receiver.
template <auto F> int CallMethod(lua_State* L) {
    return Guarded(L, [L] {
        using S = Signature<decltype(F)>;
        using Params = typename S::Params;
        if constexpr (S::kMember) {
            return InvokeWith<F, Params>(L, 2, std::make_index_sequence<std::tuple_size_v<Params>>{});
        } else {
            return CallWithReceiver<F>(L, std::make_index_sequence<std::tuple_size_v<Params> - 1>{});
        }
    });
}

} // namespace luabind::detail
