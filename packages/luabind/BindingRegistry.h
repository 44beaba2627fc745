#pragma once
// The class bindings that a state is given at once: each library registers its binding function next to
// the classes it binds, and the host calls BindAll when it builds the state.
//
//   LUABIND_BINDINGS(BindGameSession, luabind::kSystemBindingOrder) {
//       luabind::Class<GameSession>(state, "GameSession").Method<&GameSession::Update>("Update");
//   }

#include <string>
#include <vector>

namespace luabind {

class LuaState;

using BindFunction = void (*)(LuaState& state);

// Lower orders bind first, so a base class is bound before the classes derived from it.
inline constexpr int kEngineBindingOrder = 0;
inline constexpr int kEngineUiBindingOrder = 10;
inline constexpr int kSystemBindingOrder = 100;

class BindingRegistry {
public:
    // Adds a binding function; always true (for static registration). The same name twice keeps the first.
    static bool Add(const char* name, int order, BindFunction bind);
    // Runs every registered binding function on `state`, by order, ties in registration order.
    static void BindAll(LuaState& state);
    // The registered names in the order BindAll runs them.
    static std::vector<std::string> Names();
};

} // namespace luabind

// Defines and registers a binding function `name(luabind::LuaState& state)`.
#define LUABIND_BINDINGS(name, order)                                                                  \
    static void name(::luabind::LuaState& state);                                                      \
    [[maybe_unused]] static const bool name##Registered = ::luabind::BindingRegistry::Add(#name, order, &name); \
    static void name(::luabind::LuaState& state)
