/*
 * Loads the demo's Game scene, or a changed copy, and checks what Main puts into the Provider
 * registry, which Lua functions it calls and in what order, and how Lua errors travel through the
 * log back into the scripts. Tests of waking alone just load a scene. Most of the others go
 * through StartWith, then change engine or player state, run frames, and read the result from Lua
 * globals with Eval or from the captured log. Wherever counts matter, `calls` or the log is
 * cleared first, so that startup leaves no entries behind.
 */
#include "host/Main.h"

#include <string>

#include "engine/app/Input.h"
#include "engine/core/GameObject.h"
#include "host/LuaResource.h"
#include "tests/host/HostFixture.h"

namespace host_test {
namespace {

class MainTest : public HostFixture {
protected:
    // The demo's Game scene started with `initLua` as entry script, run up to "_G.Start".
    void StartWith(const std::string& initLua) {
        WriteScript("Init.lua", initLua);
        StartGame();
        // A failed ASSERT_TRUE returns from this helper only, so the check has to live in a void
        // function.
        ASSERT_TRUE(RunUntilStarted()) << "\"_G.Start\" was not called";
        // Drops what was recorded during startup. Eval takes an expression and a Lua assignment is
        // a statement, so it is wrapped in a function that is called at once and returns true.
        Eval<bool>("(function() calls = {} return true end)()");
    }
    // The fallback of -1 equals none of the counts expected here, so a missing value fails the
    // comparison instead of passing as 0.
    static int Int(const std::string& expression) { return Eval<int>(expression).value_or(-1); }
};

TEST_F(MainTest, WakingPreparesTheApplicationAndFillsTheRegistry) {
    // All three settings start at the opposite of what is expected below, so the checks pass only
    // if loading the scene changed them.
    engine::Application::SetRunInBackground(false);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
    engine::Debug::SetLogEnabled(false);
    ASSERT_NE(LoadGameScene(), nullptr);

    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_TRUE(engine::Debug::logEnabled());
    EXPECT_TRUE(Main::IsLogHookSubscribed());
    EXPECT_TRUE(Main::GetIsEditor());
    EXPECT_TRUE(Provider::Development());
    engine::GameObject* root = engine::GameObject::Find("GameEnter/ScriptRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Provider::ScriptRoot(), root);
    EXPECT_EQ(Provider::CoroutineStarter(), root->GetComponent<Main>());
    EXPECT_EQ(Provider::SDKControl(), engine::GameObject::Find("SDKControl"));
    EXPECT_EQ(Provider::GetLuaResource(), &LuaResource::Instance());
    // The parent of the script root is kept across scene loads.
    EXPECT_EQ(root->transform()->parent()->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    // Only the script root's parent moves to the kept scene; SDKControl stays in the scene it was
    // loaded with.
    EXPECT_NE(engine::GameObject::Find("SDKControl")->scene(), engine::SceneManager::DontDestroyOnLoadScene());
}

TEST_F(MainTest, TheEditorFlagDecidesDevelopmentModeAndAMissingSDKControlIsNull) {
    // Must be set before the scene is loaded, because the registry is filled while Main wakes.
    engine::Application::SetIsEditor(false);
    nlohmann::json scene = DemoGameScene();
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if ((*it)["name"] == "SDKControl") {
            // Erasing invalidates the loop's iterators, so the loop has to end right here.
            objects.erase(it);
            break;
        }
    }
    ASSERT_NE(LoadScene(scene, "Game"), nullptr);
    EXPECT_FALSE(Main::GetIsEditor());
    EXPECT_FALSE(Provider::Development());
    EXPECT_EQ(Provider::SDKControl(), nullptr);
}

TEST_F(MainTest, AScriptRootWithoutParentKeepsItself) {
    // A scene with a single object at the top level: there is no parent to keep, so the script
    // root itself must move to the kept scene.
    ASSERT_NE(LoadScene(SceneJson({{{"name", "ScriptRoot"}, {"components", {{{"type", "Main"}}}}}}), "Game"), nullptr);
    engine::GameObject* root = engine::GameObject::Find("ScriptRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(Provider::ScriptRoot(), root);
}

TEST_F(MainTest, TheRegistryIsReadableAndWritableFromLua) {
    // The script runs as part of Init.lua and takes `seen` before it writes anything, so the
    // string shows the values set by the host. table.concat accepts only strings and numbers,
    // hence tostring around the booleans and objects. If the write to Platform went through, pcall
    // would return just true, `readOnly` would be nil and the search for "read-only" would fail.
    StartWith(std::string(kRecordingGlobals) + R"(
        local p = Provider
        seen = table.concat({ p.ScriptRoot.name, p.SDKControl.name, tostring(p.CoroutineStarter ~= nil),
            tostring(p.Development), tostring(p.IsEditor), p.Platform, p.Channel, p.SubChannel, p.Platform_channel,
            tostring(p.GetServerType), p.GetServerIP, tostring(p.IsHotFix), tostring(p.TexNum),
            tostring(p.ScreenFit), tostring(p.DeviceType), tostring(p.HasNotch), tostring(p.LuaResource) }, "|")
        p.TexNum = 7
        p.DeviceType = DeviceType.andrPhone
        p.ScreenFit = 0.5
        p.UseTex = "tex_b"
        p.GetServerType = 1
        readOnly = select(2, pcall(function() p.Platform = "iOS" end))
    )");
    EXPECT_EQ(Eval<std::string>("seen"),
              "ScriptRoot|SDKControl|true|true|true|Android|mirel_wendle|mirel|quick|2||false|1|0|0|true|LuaResource (LuaResource)");
    EXPECT_EQ(Provider::TexNum(), 7);
    EXPECT_EQ(Provider::GetDeviceType(), static_cast<int>(DeviceType::andrPhone));
    EXPECT_FLOAT_EQ(Provider::ScreenFit(), 0.5f);
    EXPECT_EQ(Provider::UseTex(), "tex_b");
    EXPECT_EQ(Provider::GetServerType(), 1);
    EXPECT_NE(Eval<std::string>("readOnly").value_or("").find("read-only"), std::string::npos);
    EXPECT_EQ(Provider::Platform(), "Android");
}

TEST_F(MainTest, ForwardsFrameAndApplicationEventsInOrder) {
    StartWith(kRecordingGlobals);
    // Fixed steps come before the frame's update (0 or 1 per 1/60 s frame at 1/50 s a step).
    RunFrames(6);
    const std::string frames = Calls();
    EXPECT_NE(frames.find("FixedUpdate,Update,LateUpdate"), std::string::npos) << frames;
    // Entries are compared whole, because a text search for "Update" would also hit FixedUpdate
    // and LateUpdate.
    EXPECT_EQ(Int("(function() local n = 0 for _, c in ipairs(calls) do if c == 'Update' then n = n + 1 end end return "
                  "n end)()"),
              6);
    EXPECT_EQ(frames.find("EscKeyCode"), std::string::npos);

    Eval<bool>("(function() calls = {} return true end)()");
    // One key press followed by two frames must give a single EscKeyCode, placed after the
    // LateUpdate of the first frame.
    engine::Input::PressKey(engine::KeyCode::Escape);
    RunFrames(2);
    player().SetFocus(false);
    player().SetPaused(true);
    player().SetPaused(false);
    player().SetFocus(true);
    std::string events = Calls();
    // FixedUpdate depends on the accumulated time; leave it out.
    std::string withoutFixed;
    // Splits at the commas. With "FixedUpdate,Update" the first item is 0 to 11 and is skipped,
    // the second is 12 to 18 and is kept; start then becomes 19, past the size of 18, and the loop
    // ends. Using <= with end set to the size lets the last item through although no comma follows
    // it.
    for (size_t start = 0; start <= events.size();) {
        size_t end = events.find(',', start);
        if (end == std::string::npos) end = events.size();
        const std::string item = events.substr(start, end - start);
        if (item != "FixedUpdate") withoutFixed += (withoutFixed.empty() ? "" : ",") + item;
        start = end + 1;
    }
    EXPECT_EQ(withoutFixed, "Update,LateUpdate,EscKeyCode,Update,LateUpdate,OnApplicationFocus:false,"
                            "OnApplicationPause:true,OnApplicationPause:false,OnApplicationFocus:true");
}

TEST_F(MainTest, QuitReachesTheScripts) {
    // The script reports through Debug.Log, so the check reads the host's log and needs no Lua
    // state after the quit.
    StartWith(R"(
        function Start() started = true end
        function OnApplicationQuit() Debug.Log("quit seen by the scripts") end
    )");
    engine::Application::Quit();
    RunFrames(1);
    EXPECT_TRUE(Logged(engine::LogType::Log, "quit seen by the scripts"));
}

TEST_F(MainTest, ALuaErrorEndsTheCallbackIsLoggedAndReachesTheExceptionHandlerOnce) {
    StartWith(R"(
        function Start() started = true end
        exceptions = {}
        failLate = false
        function LateUpdate() if failLate then error("late failed") end end
        function EscKeyCode() escapes = (escapes or 0) + 1 end
        function OnLuaException(text) exceptions[#exceptions + 1] = text end
    )");
    // A new Main wakes with every restart; the hook must still be there once.
    for (int restart = 0; restart < 3; ++restart) {
        engine::GameObject* extra = engine::GameObject::Create("ScriptRootAgain");
        extra->AddComponent<Main>();
        engine::Object::DestroyImmediate(extra);
    }
    // Each extra Main registered its own object on waking, and those are destroyed by now, so the
    // real script root is put back.
    Provider::SetScriptRoot(engine::GameObject::Find("GameEnter/ScriptRoot"));
    ClearLogs();
    Eval<bool>("(function() failLate = true return true end)()");
    engine::Input::PressKey(engine::KeyCode::Escape);
    RunFrames(1);

    EXPECT_EQ(Int("#exceptions"), 1);
    // EscKeyCode normally follows LateUpdate in the same frame; `escapes` stays nil because the
    // error ended that frame's callback first.
    EXPECT_EQ(Eval<int>("escapes"), std::nullopt) << "the callback went on after the Lua error";
    const std::string text = Eval<std::string>("exceptions[1]").value_or("");
    EXPECT_NE(text.find("Init.lua:5: late failed"), std::string::npos) << text;
    // The message, a line feed and the stack trace.
    const auto exceptions = Messages(engine::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    // Comparing size + 1 characters includes the line feed that separates message and trace.
    EXPECT_EQ(text.substr(0, exceptions[0].size() + 1), exceptions[0] + "\n");
    EXPECT_NE(text.find("stack traceback"), std::string::npos);
}

TEST_F(MainTest, AnErrorInsideTheExceptionHandlerIsLoggedOnceAndDoesNotRecurse) {
    // Update clears failNow before it raises, so the second frame runs without an error. Frame one
    // logs "update failed" and calls the handler, whose own error is logged as a second exception
    // but not handed to the handler again: two messages, `handled` at 1.
    StartWith(R"(
        function Start() started = true end
        handled = 0
        function OnLuaException(text) handled = handled + 1; error("handler failed") end
        function Update() if failNow then failNow = false; error("update failed") end end
    )");
    ClearLogs();
    Eval<bool>("(function() failNow = true return true end)()");
    RunFrames(2);
    EXPECT_EQ(Int("handled"), 1);
    const auto exceptions = Messages(engine::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("update failed"), std::string::npos);
    EXPECT_NE(exceptions[1].find("handler failed"), std::string::npos);

    // The guard is released afterwards: the next exception reaches the handler again.
    engine::Debug::LogException("later", "");
    EXPECT_EQ(Int("handled"), 2);
}

TEST_F(MainTest, OnlyExceptionTypeMessagesReachTheScripts) {
    StartWith(R"(
        function Start() started = true end
        seen = {}
        function OnLuaException(text) seen[#seen + 1] = text end
    )");
    engine::Debug::Log("a log");
    engine::Debug::LogWarning("a warning");
    engine::Debug::LogError("an error");
    // Message and stack trace arrive as one string joined by a line feed; the three calls before
    // this one must leave `seen` empty.
    engine::Debug::LogException("the failure", "at somewhere");
    EXPECT_EQ(Int("#seen"), 1);
    EXPECT_EQ(Eval<std::string>("seen[1]"), "the failure\nat somewhere");
}

TEST_F(MainTest, BeforeTheStateExistsForwardsAndTheHookCallNothing) {
    ASSERT_NE(LoadGameScene(), nullptr);
    // No DoStart: the host never builds a state.
    engine::Input::PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(RunFrames(5), 5);
    player().SetFocus(false);
    engine::Debug::LogException("nobody listens", "");
    // Exactly one entry means that the hook, called without a state, added no exception of its
    // own.
    EXPECT_EQ(Messages(engine::LogType::Exception).size(), 1u);
    EXPECT_TRUE(Messages(engine::LogType::Error).empty());
}

} // namespace
} // namespace host_test
