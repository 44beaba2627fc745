/*
 * Supplies the binding layer's registry key and turns a failed call's error value, string or not,
 * into text with a traceback.
 */
#include "packages/luabind/detail/Registry.h"

namespace luabind::detail {
namespace {
// Only its address matters: it is unique within the process.
char s_coreKey;
} // namespace

void* CoreKey() { return &s_coreKey; }

int TracebackHandler(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (message == nullptr) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}

} // namespace luabind::detail
