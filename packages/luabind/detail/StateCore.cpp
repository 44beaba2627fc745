/*
 * Connects a raw Lua state with its shared core: finding the core from a state pointer, looking up
 * bound classes, closing the state and turning failed calls into C++ exceptions. The core pointer
 * sits in the registry, which coroutines share with their main thread, so either kind of pointer
 * finds it. A failed ProtectedCall hands its error value to ThrowCallError, which pops it before
 * throwing.
 */
#include "packages/luabind/detail/StateCore.h"

#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "packages/luabind/LuaException.h"
#include "packages/luabind/detail/Registry.h"

namespace luabind::detail {
namespace {

constexpr std::string_view kTracebackHeader = "\nstack traceback:";

[[noreturn]] void ThrowCallError(lua_State* L) {
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    std::string all = text != nullptr ? std::string(text, size) : std::string("(error object is not a string)");
    lua_pop(L, 1);
    // The handler appends the traceback after the message; a message may itself quote an older one.
    const size_t at = all.rfind(kTracebackHeader);
    if (at == std::string::npos) throw LuaException(std::move(all), {});
    // For "boom\nstack traceback:\n..." the message is "boom"; at + 1 skips the newline, so the
    // second part starts at "stack traceback:".
    throw LuaException(all.substr(0, at), all.substr(at + 1));
}

} // namespace

StateCore* Core(lua_State* L) {
    lua_pushlightuserdata(L, CoreKey());
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return core;
}

std::shared_ptr<StateCore> SharedCore(lua_State* L) {
    StateCore* core = Core(L);
    return core != nullptr ? core->shared_from_this() : nullptr;
}

const ClassInfo* ClassOf(const StateCore& core, std::type_index type) {
    const auto it = core.classes.find(type);
    return it != core.classes.end() ? it->second.get() : nullptr;
}

const ClassInfo* ClassFor(const StateCore& core, const engine::Object& object) {
    if (const ClassInfo* exact = ClassOf(core, typeid(object))) return exact;
    for (const engine::Type* type = &object.GetType(); type != nullptr; type = type->BaseType()) {
        if (const ClassInfo* found = ClassOf(core, type->TypeIndex())) return found;
    }
    return nullptr;
}

// Calling it again after closing does nothing. The class maps outlast lua_close, because
// finalizers that it runs may still look classes up.
void CloseState(StateCore& core) {
    if (core.L == nullptr) return;
    lua_State* L = core.L;
    lua_close(L);
    core.L = nullptr;
    core.classes.clear();
    core.classesByName.clear();
}

void ProtectedCall(lua_State* L, int nargs, int nresults, int handlerIndex) {
    if (lua_pcall(L, nargs, nresults, handlerIndex) != 0) ThrowCallError(L);
}

} // namespace luabind::detail
