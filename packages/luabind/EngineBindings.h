#pragma once
// Bindings of the engine basics: Object, GameObject, Component, Transform, Debug, Time, Application and
// the RuntimePlatform values. docs/LuaApi.md lists what each offers.

namespace luabind {

class LuaState;

// Binds the engine classes in `state` (again: rebinds them).
void BindEngine(LuaState& state);

} // namespace luabind
