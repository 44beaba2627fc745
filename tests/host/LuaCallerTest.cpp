/*
 * Checks the bridge that looks up a fixed list of global Lua functions and calls them from C++.
 * Each test writes an "Init.lua", builds a Lua state on the script folder and hands it to the
 * LuaCaller singleton, whose Init runs that script and then binds the globals. The scripts record
 * their calls in a Lua table, which the tests read back through the same state. The test owns the
 * state and LuaCaller merely refers to it, so much of the file is about what stays bound when a
 * state is destroyed, refused or fails to start.
 */
#include "host/LuaCaller.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/LuaConst.h"
#include "tests/host/HostFixture.h"

namespace host_test {
namespace {

// The globals in the order Init looks them up.
const std::vector<std::string> kLookupOrder = {"_G.Start",
                                               "_G.FixedUpdate",
                                               "_G.Update",
                                               "_G.LateUpdate",
                                               "_G.OnApplicationFocus",
                                               "_G.OnApplicationPause",
                                               "_G.OnApplicationQuit",
                                               "_G.OnSceneLoaded",
                                               "_G.EscKeyCode",
                                               "_G.OnSessionStateChanged",
                                               "_G.Reconnect",
                                               "_G.OnReceiveMessageByHttp",
                                               "_G.OnReceiveMessageByHttpFailed",
                                               "_G.OnResRelease",
                                               "_G.OnLuaException",
                                               "_G.OnSDKLogin",
                                               "_G.OnSDKLogout",
                                               "_G.HWQuickSdkLogin",
                                               "_G.MiQuickSdkLogin",
                                               "_G.VivoQuickSdkLogin"};

class LuaCallerTest : public HostFixture {
protected:
    // The state is closed first, while the player and the script file reader that the base class
    // takes down still exist.
    void TearDown() override {
        state.reset();
        HostFixture::TearDown();
    }
    // A state reading the development script folder, given to LuaCaller.
    void InitWith(const std::string& initLua) {
        // Init runs this script, so it has to be on disk before the state is handed over.
        WriteScript("Init.lua", initLua);
        // The new state is built before the assignment destroys the old one, so a test that calls
        // this twice resets the member first to keep the two from overlapping.
        state = std::make_unique<luabind::LuaState>(std::vector<std::string>{LuaConst::luaResDir()});
        LuaCaller::Instance().Init(state.get());
    }
    // Owned here; LuaCaller gets the bare pointer and must notice by itself when the state is
    // destroyed.
    std::unique_ptr<luabind::LuaState> state;
};

TEST_F(LuaCallerTest, CallsEveryGlobalWithItsArguments) {
    InitWith(kRecordingGlobals);
    LuaCaller& caller = LuaCaller::Instance();
    caller.CallGameStart();
    caller.CallGameFixedUpdate();
    caller.CallGameUpdate();
    caller.CallGameLateUpdate();
    caller.CallGameOnFocus(true);
    caller.CallGameOnPause(false);
    caller.CallGameQuit();
    // A null scene reaches the script as nil, hence "OnSceneLoaded:nil:1" in the record.
    caller.CallGameSceneLoaded(nullptr, 1);
    caller.CallESCKeyCode();
    caller.CallGameSessionStateChanged(3);
    caller.CallGameReconnect();
    caller.CallWebRequest("{\"ok\":1}");
    caller.CallWebRequestFailed("down");
    caller.CallLuaResRelaese();
    caller.CallLuaException("boom\nstack");
    caller.CallSDKLogin("in");
    caller.CallSDKLogout("out");
    caller.CallHWSDKLogin("hw");
    caller.CallMiSDKLogin("mi");
    caller.CallVivoSDKLogin("vivo");
    // Each entry is the function's name and its arguments joined with ":", so a wrong function, a
    // wrong argument and a wrong order all show up in one comparison.
    EXPECT_EQ(Calls(), "Start,FixedUpdate,Update,LateUpdate,OnApplicationFocus:true,OnApplicationPause:false,"
                       "OnApplicationQuit,OnSceneLoaded:nil:1,EscKeyCode,OnSessionStateChanged:3,Reconnect,"
                       "OnReceiveMessageByHttp:{\"ok\":1},OnReceiveMessageByHttpFailed:down,OnResRelease,"
                       "OnLuaException:boom\nstack,OnSDKLogin:in,OnSDKLogout:out,HWQuickSdkLogin:hw,"
                       "MiQuickSdkLogin:mi,VivoQuickSdkLogin:vivo");
    for (size_t i = 0; i < LuaCaller::kGlobalCount; ++i)
        EXPECT_TRUE(caller.IsBound(i)) << kLookupOrder[i];
    EXPECT_EQ(lua_gettop(state->L()), 0) << "the calls left values on the stack";
}

TEST_F(LuaCallerTest, LooksTheGlobalsUpInOrderAndAMissingOneIsANoOp) {
    // Nothing defined: every look-up leaves its warning, in look-up order.
    InitWith("");
    std::vector<std::string> warned;
    for (const std::string& line : Messages(engine::LogType::Warning)) {
        const std::string prefix = "luabind: no Lua function at '";
        // Cuts off the prefix and the closing quote: "luabind: no Lua function at '_G.Update'"
        // leaves "_G.Update".
        if (line.rfind(prefix, 0) == 0) warned.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    EXPECT_EQ(warned, kLookupOrder);

    // One missing: its call does nothing, the others still work.
    state.reset();
    ClearLogs();
    // Runs after the loop that defines the recorders, so exactly this one is taken away again
    // before the look-up.
    InitWith(std::string(kRecordingGlobals) + "Update = nil");
    LuaCaller& caller = LuaCaller::Instance();
    // The index follows the look-up order, where 2 is "_G.Update".
    EXPECT_FALSE(caller.IsBound(2));
    caller.CallGameUpdate();
    caller.CallGameLateUpdate();
    caller.CallGameStart();
    EXPECT_EQ(Calls(), "LateUpdate,Start");
    EXPECT_TRUE(Logged(engine::LogType::Warning, "'_G.Update'"));
}

TEST_F(LuaCallerTest, OpensPbAndBothCJsonModules) {
    // The broken text is given to the safe module on purpose: it answers nil, where the plain
    // module's decode would raise an error and stop the entry script.
    InitWith(R"(
        local cjson, safe, pb = require("cjson"), require("cjson.safe"), require("pb")
        local decoded = cjson.decode(cjson.encode({ answer = 42 }))
        answer = decoded.answer
        safeResult = safe.decode("{broken") == nil
        hasPb = type(pb.load) == "function" and type(pb.encode) == "function" and type(pb.decode) == "function"
    )");
    EXPECT_EQ(Eval<int>("answer"), 42);
    EXPECT_EQ(Eval<bool>("safeResult"), true);
    EXPECT_EQ(Eval<bool>("hasPb"), true);
}

TEST_F(LuaCallerTest, ALuaErrorComesBackAsLuaExceptionWithTheScriptPosition) {
    InitWith("function Update() error('update failed') end\nfunction OnLuaException(text) seen = text end");
    try {
        LuaCaller::Instance().CallGameUpdate();
        // Reached only if the call returned normally; the error must arrive as a C++ exception and
        // not just as a log line.
        FAIL() << "the error did not come back";
    } catch (const luabind::LuaException& e) {
        // The function stands on the first line of the script, hence position 1.
        EXPECT_NE(e.message().find("Init.lua:1: update failed"), std::string::npos) << e.message();
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
    }
    // An error must clean up the stack as well, or repeated failures in a frame function would
    // slowly fill it.
    EXPECT_EQ(lua_gettop(state->L()), 0);
}

TEST_F(LuaCallerTest, DoesNothingBeforeInitAndAfterTheStateIsGone) {
    // Whatever an earlier state bound is unbound once that state is gone.
    InitWith(kRecordingGlobals);
    // Destroying the state is all that happens here; nothing tells LuaCaller to let go of its
    // bindings.
    state.reset();
    LuaCaller& caller = LuaCaller::Instance();
    EXPECT_EQ(caller.luaState(), nullptr);
    for (size_t i = 0; i < LuaCaller::kGlobalCount; ++i)
        EXPECT_FALSE(caller.IsBound(i)) << kLookupOrder[i];
    EXPECT_NO_THROW({
        caller.CallGameStart();
        caller.CallGameUpdate();
        caller.CallLuaException("x");
        caller.CallWebRequest("x");
        caller.CallGameSessionStateChanged(1);
    });
}

TEST_F(LuaCallerTest, ANullStateIsRefusedAndChangesNothing) {
    InitWith(kRecordingGlobals);
    try {
        LuaCaller::Instance().Init(nullptr);
        FAIL() << "a null state was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "LuaState cannot be null.");
    }
    // The check comes before anything is released, so the earlier state and its functions go on
    // working.
    EXPECT_EQ(LuaCaller::Instance().luaState(), state.get());
    LuaCaller::Instance().CallGameUpdate();
    EXPECT_EQ(Calls(), "Update");
}

TEST_F(LuaCallerTest, AFailingEntryScriptLeavesNothingOfAnEarlierStateBound) {
    InitWith(kRecordingGlobals);
    // Kept alive next to the second state, so that its own record can show whether it was called
    // by mistake.
    auto first = std::move(state);
    // Update is defined before the error, so the global does exist in the second state when its
    // script fails.
    WriteScript("Init.lua", "function Update() end\nerror('entry failed')");
    auto second = std::make_unique<luabind::LuaState>(std::vector<std::string>{LuaConst::luaResDir()});
    EXPECT_THROW(LuaCaller::Instance().Init(second.get()), luabind::LuaException);
    LuaCaller::Instance().CallGameUpdate();
    // Asks the first state directly, because Eval and Calls go through whatever state LuaCaller
    // holds now.
    first->DoString("function Count() return #calls end");
    EXPECT_EQ(first->GetFunction("Count").Call<int>(), 0) << "the first state's Update was still called";
    EXPECT_FALSE(LuaCaller::Instance().IsBound(2)) << "a global of the failed script was bound";
}

TEST_F(LuaCallerTest, HandsTheStateToTheDriverOnTheScriptRoot) {
    engine::GameObject* root = engine::GameObject::Create("ScriptRoot");
    // Set before Init, which puts the driver component on this object.
    Provider::SetScriptRoot(root);
    InitWith(R"(
        ticks = 0
        luabind.Update:Add(function() ticks = ticks + 1 end)
        coroutine.start(function() coroutine.step(2); stepped = true end)
    )");
    auto* looper = root->GetComponent<luabind::LuaLooper>();
    ASSERT_NE(looper, nullptr);
    EXPECT_EQ(looper->luaState(), state.get());
    EXPECT_EQ(LuaCaller::Instance().luaLooper(), looper);
    // Three frames tick the listener three times and are enough for the coroutine, which waits for
    // two steps.
    RunFrames(3);
    EXPECT_EQ(Eval<int>("ticks"), 3);
    EXPECT_EQ(Eval<bool>("stepped"), true);

    // A second Init reuses the driver.
    state.reset();
    InitWith("");
    // Two drivers on one root would advance the scripts twice a frame.
    EXPECT_EQ(root->GetComponents<luabind::LuaLooper>().size(), 1u);
    EXPECT_EQ(looper->luaState(), state.get());
}

TEST_F(LuaCallerTest, StopUpdateUnbindsOnlyTheFrameFunctions) {
    InitWith(kRecordingGlobals);
    LuaCaller& caller = LuaCaller::Instance();
    // The state stays open and the other globals stay bound, so the quit call still gets through.
    caller.StopUpdate();
    caller.CallGameUpdate();
    caller.CallGameFixedUpdate();
    caller.CallGameLateUpdate();
    caller.CallGameQuit();
    EXPECT_EQ(Calls(), "OnApplicationQuit");
}

} // namespace
} // namespace host_test
