/*
 * Opens, runs and closes one Lua state, whose core is shared with function references and loopers
 * and so can outlive the LuaState. Open registers the traceback handler before it runs the support
 * script, because that first protected call already needs it. DoString, DoFile and Require leave a
 * function and its arguments on the stack for Run, which slips the handler beneath them. Dispose
 * marks the core first and closes it at once only when no call is in progress.
 */
#include "packages/luabind/LuaState.h"

#include <algorithm>
#include <stdexcept>

#include <luajit.h>

#include "engine/console/Debug.h"
#include "packages/luabind/Delegate.h"
#include "packages/luabind/LuaFileUtils.h"
#include "packages/luabind/detail/Invoke.h"
#include "packages/luabind/detail/Registry.h"
#include "packages/luabind/detail/SupportScript.h"

namespace luabind {
namespace {

// Keeps the stack top of a look-up that runs no Lua code.
struct TopRestore {
    lua_State* L;
    // Members initialise in declaration order, so L is already set when top reads it.
    int top = lua_gettop(L);
    ~TopRestore() { lua_settop(L, top); }
};

// package.loaders entry: require("a.b") reads "a/b" through the current LuaFileUtils.
int ScriptLoader(lua_State* L) {
    return detail::Guarded(L, [L] {
        std::string name(Stack<std::string_view>::Check(L, 1));
        std::replace(name.begin(), name.end(), '.', '/');
        const std::optional<std::string> bytes = LuaFileUtils::Instance().ReadFile(name);
        if (!bytes) {
            // A searcher that finds nothing returns a string, which require adds to its "module
            // not found" message. A script that exists but does not compile throws below instead,
            // which ends the search.
            const std::string reason = "\n\tno script '" + name + "' found by LuaFileUtils";
            lua_pushlstring(L, reason.data(), reason.size());
            return 1;
        }
        // The leading "@" marks the chunk name as a file name, so errors for "ui.menu" begin with
        // "ui/menu.lua:" and the line.
        const std::string chunkName = "@" + name + LuaFileUtils::kScriptExtension;
        if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) {
            // The text is copied before the pop, since Lua may collect the string once it leaves
            // the stack.
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw std::runtime_error("error loading module '" + name + "': " + message);
        }
        return 1;
    });
}

// Only the preload table and LuaFileUtils find modules: no stray files from the working folder, no
// native modules.
void InstallLoader(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_newtable(L);
    lua_rawgeti(L, -2, 1); // the preload searcher
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, &ScriptLoader);
    lua_rawseti(L, -2, 2);
    // The stack holds package, the old loaders and the new table, so -3 is package. The call pops
    // the new table and leaves two values to drop.
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);
}

[[noreturn]] void ThrowLoadError(lua_State* L) {
    std::string message = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "unknown load error";
    lua_pop(L, 1);
    throw LuaException(std::move(message), {});
}

} // namespace

LuaState::LuaState(const std::vector<std::string>& scriptFolders) : m_core(std::make_shared<detail::StateCore>()) {
    m_core->owner = this;
    try {
        Open(scriptFolders);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a half-opened
        // state has to be closed here.
        Dispose();
        throw;
    }
}

LuaState::~LuaState() {
    Dispose();
    // References may still hold the core, so its pointer back to this object must not dangle.
    m_core->owner = nullptr;
}

void LuaState::Open(const std::vector<std::string>& scriptFolders) {
    lua_State* L = luaL_newstate();
    if (L == nullptr) throw std::runtime_error("cannot create a Lua state (out of memory)");
    m_core->L = L;
    luaL_openlibs(L);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);

    // The registry gets a raw pointer that does not keep the core alive; m_core and the function
    // references do that.
    lua_pushlightuserdata(L, detail::CoreKey());
    lua_pushlightuserdata(L, m_core.get());
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, &detail::TracebackHandler);
    m_core->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);
    lua_newtable(L);
    // Weak values let an object's userdata be collected once no script holds it; a strong cache
    // would keep each one until the state closes.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    m_core->objectCacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

    InstallLoader(L);
    LuaFileUtils& files = LuaFileUtils::Instance();
    // beZip is read here once, so it has to be set before the state is built: in bundle mode the
    // folders are dropped, and a later switch does not add them.
    if (!files.beZip) {
        for (const std::string& folder : scriptFolders)
            files.AddSearchPath(folder);
    }
    DelegateRegistry::RegisterDefaults();

    detail::CallScope scope(*m_core);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->tracebackRef);
    if (luaL_loadbuffer(L, detail::kSupportScript, std::char_traits<char>::length(detail::kSupportScript),
                        detail::kSupportChunkName) != 0) {
        ThrowLoadError(L);
    }
    // The handler sits at scope.top() + 1 with the chunk above it. The single result is the
    // internals table, which luaL_ref then pops and stores.
    detail::ProtectedCall(L, 0, 1, scope.top() + 1);
    m_core->internalsRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaState::Run(int nargs) {
    lua_State* L = m_core->L;
    // With a top of 5 and one argument, the function is at 4. Inserting the handler there moves
    // the function to 5 and the argument to 6.
    const int function = lua_gettop(L) - nargs;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->tracebackRef);
    lua_insert(L, function);
    detail::ProtectedCall(L, nargs, 0, function);
}

void LuaState::DoString(std::string_view code, const std::string& chunkName) {
    if (m_core->disposed) return;
    lua_State* L = m_core->L;
    detail::CallScope scope(*m_core);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) ThrowLoadError(L);
    Run(0);
}

void LuaState::DoFile(const std::string& fileName) {
    if (m_core->disposed) return;
    const std::optional<std::string> bytes = LuaFileUtils::Instance().ReadFile(fileName);
    if (!bytes) throw LuaException("cannot open " + fileName, {});
    DoString(*bytes, "@" + fileName);
}

void LuaState::Require(const std::string& moduleName) {
    if (m_core->disposed) return;
    lua_State* L = m_core->L;
    detail::CallScope scope(*m_core);
    lua_getglobal(L, "require");
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    Run(1);
}

LuaFunction LuaState::GetFunction(std::string_view path) const {
    if (m_core->disposed) return {};
    lua_State* L = m_core->L;
    TopRestore restore{L};
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        // "Game.Net.OnMessage" gives "Game", "Net" and "OnMessage"; the last segment uses npos as
        // its length, meaning the rest. An empty segment, as in "Game..Net", ends the walk with
        // the warning.
        const std::string_view segment = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!lua_istable(L, -1) || segment.empty()) break;
        lua_pushlstring(L, segment.data(), segment.size());
        // Raw access runs no __index metamethod, which could raise an error here, outside a
        // protected call.
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) {
            if (lua_isfunction(L, -1)) return LuaFunction::FromStack(L, -1);
            break;
        }
        start = dot + 1;
    }
    engine::Debug::LogWarning("luabind: no Lua function at '" + std::string(path) + "'");
    return {};
}

void LuaState::Dispose() {
    if (m_core->disposed) return;
    // The flag is set before closing, so a Dispose reached again meanwhile returns at the top.
    m_core->disposed = true;
    // Instance() would create a reader just to free it, hence the test.
    if (LuaFileUtils::HasInstance()) LuaFileUtils::Instance().Dispose();
    if (m_core->callDepth == 0) detail::CloseState(*m_core);
}

LuaState* LuaState::From(lua_State* L) {
    detail::StateCore* core = detail::Core(L);
    return core != nullptr ? core->owner : nullptr;
}

} // namespace luabind
