#pragma once
// Delegate adapters: a Lua function handed to native code that takes std::function<void(Args...)>.
// Each callback signature has an adapter, registered once under a readable name; a binding that takes a
// callback of an unregistered signature refuses the Lua function with an error naming it.
//
// The adapter keeps the Lua function by a registry reference, released when the last copy of the
// std::function dies. Called after its state was disposed it does nothing; a Lua error inside it throws
// LuaException to the native code that called it.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "packages/luabind/LuaFunction.h"

namespace luabind {

class DelegateRegistry {
public:
    // Makes the adapter of std::function<void(Args...)> available under `name` ("Action<int>").
    template <class... Args> static void Register(const std::string& name) {
        Add(typeid(std::function<void(Args...)>), name);
    }
    // The name a signature was registered under; null when it has no adapter.
    static const std::string* NameOf(std::type_index signature);
    // Every registered name, in registration order.
    static std::vector<std::string> Names();
    // Registers the adapters of the engine's common callbacks: Action, Action<bool>, Action<int>,
    // Action<float>, Action<double>, Action<string>. Safe to call again.
    static void RegisterDefaults();

private:
    static void Add(std::type_index signature, const std::string& name);
};

namespace detail {
[[noreturn]] void ThrowNoAdapter(std::type_index signature);
}

template <class... Args> struct Stack<std::function<void(Args...)>> {
    using Callback = std::function<void(Args...)>;
    // An empty callback for nil; the adapter around a Lua function; an error for anything else.
    static Callback Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return {};
        if (lua_type(L, index) != LUA_TFUNCTION) detail::ThrowArgumentError(L, index, "function");
        if (DelegateRegistry::NameOf(typeid(Callback)) == nullptr) detail::ThrowNoAdapter(typeid(Callback));
        auto function = std::make_shared<const LuaFunction>(LuaFunction::FromStack(L, index));
        return [function](Args... args) { function->Call(args...); };
    }
};

} // namespace luabind
