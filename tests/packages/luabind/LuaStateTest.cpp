/*
 * Takes a LuaState through its life: start, running chunks and files, turning Lua errors into
 * LuaException, and closing. Failed chunks must leave the stack empty and the state usable. After
 * Dispose the same calls do nothing, and references taken earlier become unbound. Scripts are read
 * through the shared LuaFileUtils instance, which ends together with the state.
 */
#include "packages/luabind/LuaState.h"

#include "tests/packages/luabind/LuaFixture.h"
#include "tests/support/TempFolder.h"

namespace luabind_test {
namespace {

using luabind::LuaException;

class LuaStateTest : public LuaFixture {};

TEST_F(LuaStateTest, StartsWithCompilerOffAndSupportScript) {
    EXPECT_EQ(Eval<bool>("jit.status()"), false);
    EXPECT_EQ(Eval<std::string>("type(luabind.Update)"), "table");
    EXPECT_EQ(Eval<std::string>("type(coroutine.start)"), "function");
    EXPECT_EQ(Eval<std::string>("type(string.format)"), "function");
    // C functions called by Lua receive just the raw lua_State; From leads back to the object that
    // wraps it.
    EXPECT_EQ(luabind::LuaState::From(L()), state.get());
}

TEST_F(LuaStateTest, SyntaxAndRuntimeErrorsBecomeLuaExceptionsAndTheStateGoesOn) {
    try {
        state->DoString("local x = = 1", "broken");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("broken"), std::string::npos) << e.message();
        // The chunk failed to compile and so did not run; there is no call stack to report.
        EXPECT_TRUE(e.traceback().empty());
    }
    ExpectBalanced();
    try {
        state->DoString("local function inner() error('went wrong') end\ninner()", "=script");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("script:1: went wrong"), std::string::npos) << e.message();
        // rfind from position 0 can match at the very start alone, so this checks how the text
        // begins.
        EXPECT_EQ(e.traceback().rfind("stack traceback:", 0), 0u) << e.traceback();
        EXPECT_NE(e.traceback().find("inner"), std::string::npos) << e.traceback();
        EXPECT_NE(std::string(e.what()).find(e.traceback()), std::string::npos);
    }
    ExpectBalanced();
    Run("ok = 1 + 1");
    EXPECT_EQ(Eval<int>("ok"), 2);
}

TEST_F(LuaStateTest, DisposeUnbindsFunctionsAndLaterCallsDoNothing) {
    Run("function Update() return 7 end");
    luabind::LuaFunction update = state->GetFunction("Update");
    ASSERT_TRUE(update.IsBound());
    state->Dispose();
    EXPECT_TRUE(state->IsDisposed());
    EXPECT_EQ(state->L(), nullptr);
    EXPECT_FALSE(update.IsBound());
    EXPECT_EQ(update.Call<int>(), std::nullopt);
    // The chunk would raise an error if it ran, so no exception means it was skipped.
    EXPECT_NO_THROW(state->DoString("error('not run')"));
    EXPECT_FALSE(state->GetFunction("Update").IsBound());
    state->Dispose();
}

// A script may end the game session that owns its own state: the state closes once the call returns.
TEST_F(LuaStateTest, DisposeDuringOwnCallClosesAfterTheCallReturns) {
    // A lambda can become a lua_CFunction only without captures, so the state reaches it through a
    // static variable.
    static luabind::LuaState* s_target = nullptr;
    s_target = state.get();
    lua_pushcfunction(L(), [](lua_State* L) -> int {
        // Lua is still running this function. Closing the state right here would free the L that
        // the next line pushes to, so Dispose has to wait.
        s_target->Dispose();
        lua_pushboolean(L, 1);
        return 1;
    });
    lua_setglobal(L(), "disposeMe");
    Run("function Go() disposeMe(); after = true; return 5 end");
    luabind::LuaFunction go = state->GetFunction("Go");
    // Go carries on after disposeMe and its result 5 still arrives; the state closes once this
    // outermost call is over.
    EXPECT_EQ(go.Call<int>(), 5);
    EXPECT_TRUE(state->IsDisposed());
    EXPECT_EQ(state->L(), nullptr);
    EXPECT_FALSE(go.IsBound());
}

TEST_F(LuaStateTest, RequireAndDoFileReadThroughLuaFileUtils) {
    test_support::TempFolder folder;
    folder.Write("Game/Net.lua", "return { answer = 42 }");
    folder.Write("Init.lua", "initRan = (initRan or 0) + 1");
    // The old state goes first because its end disposes the shared reader; assigning over it would
    // do that after the new state had added its search path.
    state.reset();
    state = std::make_unique<luabind::LuaState>(std::vector<std::string>{folder.str()});
    EXPECT_EQ(luabind::LuaFileUtils::Instance().searchPaths, std::vector<std::string>{folder.str() + "/?.lua"});

    state->Require("Game.Net");
    EXPECT_EQ(Eval<int>("require('Game.Net').answer"), 42);
    // DoFile runs the script on each call, with or without the extension, so the counter reaches
    // 2; require would run it once.
    state->DoFile("Init.lua");
    state->DoFile("Init");
    EXPECT_EQ(Eval<int>("initRan"), 2);

    try {
        state->Require("Game.Missing");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        // The message shows the name after its dots have become slashes.
        EXPECT_NE(e.message().find("no script 'Game/Missing' found by LuaFileUtils"), std::string::npos) << e.message();
    }
    try {
        state->DoFile("Missing.lua");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_EQ(e.message(), "cannot open Missing.lua");
    }
    ExpectBalanced();
}

TEST_F(LuaStateTest, DisposingTheStateDisposesTheCurrentScriptReader) {
    // The path is added after the state was built; Dispose ends whichever reader is current, and
    // the next Instance() starts empty.
    luabind::LuaFileUtils::Instance().AddSearchPath("/somewhere");
    state->Dispose();
    EXPECT_FALSE(luabind::LuaFileUtils::HasInstance());
    EXPECT_TRUE(luabind::LuaFileUtils::Instance().searchPaths.empty());
}

} // namespace
} // namespace luabind_test
