#pragma once
// lua-cjson for the scripts.

#include <lua.hpp>

namespace luabind {

// Opens lua-cjson into the loaded-module table as "cjson" and "cjson.safe", so that scripts can require
// both. Leaves the stack as it was.
void OpenCJson(lua_State* L);

} // namespace luabind
