#pragma once
// Registry keys of the binding layer. Internal.

#include <lua.hpp>

namespace luabind::detail {

// Light-userdata key under which the registry holds the state's StateCore.
void* CoreKey();
// The traceback handler of protected calls: message + "\nstack traceback:\n...".
int TracebackHandler(lua_State* L);

} // namespace luabind::detail
