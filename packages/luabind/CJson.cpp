/*
 * Runs the two lua-cjson openers and stores the module each returns in the registry's _LOADED
 * table, where require looks before it searches for a file.
 */
#include "packages/luabind/CJson.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace luabind {
namespace {

void OpenInto(lua_State* L, int loaded, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    // The call is unprotected, so an error in an opener passes to the caller.
    lua_call(L, 0, 1);
    lua_setfield(L, loaded, name);
}

} // namespace

void OpenCJson(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    const int loaded = lua_gettop(L);
    OpenInto(L, loaded, &luaopen_cjson, "cjson");
    OpenInto(L, loaded, &luaopen_cjson_safe, "cjson.safe");
    lua_settop(L, top);
}

} // namespace luabind
