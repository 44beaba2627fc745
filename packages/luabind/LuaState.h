#pragma once
// A Lua state: LuaJIT with its compiler switched off, the standard libraries, the layer's support script
// (frame events, routines, class helpers) and the script loader installed for `require`.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "packages/luabind/LuaFunction.h"
#include "packages/luabind/detail/StateCore.h"

namespace luabind {

class LuaState {
public:
    // Creates and starts the state. In development mode (LuaFileUtils::Instance().beZip false) each of
    // `scriptFolders` becomes the search pattern "<folder>/?.lua" of the script loader. Throws LuaException
    // when the support script fails.
    explicit LuaState(const std::vector<std::string>& scriptFolders = {});
    // Disposes the state when that has not happened yet.
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The main thread; null once the state is closed.
    lua_State* L() const { return m_core->L; }
    // True after Dispose.
    bool IsDisposed() const { return m_core->disposed; }

    // Runs a chunk; `chunkName` names it in errors and tracebacks. Throws LuaException on a syntax or
    // run-time error. Does nothing once disposed.
    void DoString(std::string_view code, const std::string& chunkName = "chunk");
    // Runs a script read by LuaFileUtils::ReadFile; a missing script is a LuaException
    // "cannot open <fileName>".
    void DoFile(const std::string& fileName);
    // `require(moduleName)` from C++; throws LuaException when the module is missing or fails.
    void Require(const std::string& moduleName);

    // The function at a dotted path from the global table ("_G.Update", "Game.Net.OnMessage"); unbound,
    // with a warning on the console, when the path does not lead to a function.
    LuaFunction GetFunction(std::string_view path) const;

    // Closes the state: every function reference and delegate becomes unbound and the current
    // LuaFileUtils is disposed. Called from inside one of the state's own calls, the state closes when
    // that call returns. Safe to call again.
    void Dispose();

    // The LuaState that owns `L` (its main thread or a coroutine); null for other states.
    static LuaState* From(lua_State* L);

    // ---- binding-layer use ----
    const std::shared_ptr<detail::StateCore>& core() const { return m_core; }

private:
    void Open(const std::vector<std::string>& scriptFolders);
    void Run(int nargs); // runs the chunk on top with the traceback handler below it

    std::shared_ptr<detail::StateCore> m_core;
};

} // namespace luabind
