#pragma once
// A frame-driven fixture for the game host: the demo's data folder (its "Game" scene and the "MessageBox"
// template), a temporary persistent-data folder whose "Android/Lua" is the development script folder, the
// editor flag on (development mode) and a clean registry, restart seams and dialog list per test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "host/GameSceneManager.h"
#include "host/LuaCaller.h"
#include "host/LuaManager.h"
#include "host/Main.h"
#include "host/Provider.h"
#include "host/RestartSeams.h"
#include "packages/luabind/LuaBind.h"
#include "packages/tasks/Tasks.h"
#include "packages/tween/Tween.h"
#include "startup/update/MessageBox.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace host_test {

inline std::filesystem::path DemoDataFolder() {
    if (const char* fromTest = std::getenv("CLIENT_TEST_DATA")) return fromTest;
    return (std::filesystem::path(__FILE__).parent_path() / "../../demo/Data").lexically_normal();
}

// The demo's "Game" scene file as JSON.
inline nlohmann::json DemoGameScene() {
    std::ifstream file(DemoDataFolder() / "Scenes" / "Game.scene.json");
    if (!file) throw std::runtime_error("no demo Game scene");
    return nlohmann::json::parse(file);
}

// Every global function, recording its name (and argument) in the table `calls`.
inline const char* const kRecordingGlobals = R"(
calls = {}
local function record(name) return function(...)
    local parts = { name }
    for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ":")
    if name == "Start" then started = true end
end end
for _, name in ipairs({ "Start", "FixedUpdate", "Update", "LateUpdate", "OnApplicationFocus",
    "OnApplicationPause", "OnApplicationQuit", "OnSceneLoaded", "EscKeyCode", "OnSessionStateChanged",
    "Reconnect", "OnReceiveMessageByHttp", "OnReceiveMessageByHttpFailed", "OnResRelease", "OnLuaException",
    "OnSDKLogin", "OnSDKLogout", "HWQuickSdkLogin", "MiQuickSdkLogin", "VivoQuickSdkLogin" }) do
    _G[name] = record(name)
end
)";

class HostFixture : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SetDataFolder(DemoDataFolder().string());
        SetPersistentFolder(folder.str());
        engine::Application::SetIsEditor(true);
        Provider::ResetForTests();
        RestartSeams::Reset();
        MessageBox::Dispose();
    }
    void TearDown() override {
        MessageBox::Dispose();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
        tween::KillAll();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        Provider::ResetForTests();
        RestartSeams::Reset();
    }

    // Writes a script into the development script folder.
    void WriteScript(const std::string& name, const std::string& code) {
        folder.Write(std::filesystem::path("Android") / "Lua" / name, code);
    }
    // The demo's "Game" scene, loaded (awake, not started).
    engine::Scene* LoadGameScene() { return LoadScene(DemoGameScene(), "Game"); }
    // Loads "Game" and starts the host as the start-up chain does.
    void StartGame() {
        ASSERT_NE(LoadGameScene(), nullptr);
        gameSceneManager()->DoStart();
    }
    // Runs frames until "_G.Start" has been called (at most `maxFrames`).
    bool RunUntilStarted(int maxFrames = 20) {
        return player().RunUntil([] { return LuaCaller::Instance().luaState() != nullptr && started(); }, maxFrames);
    }

    static GameSceneManager* gameSceneManager() {
        engine::GameObject* canvas = engine::GameObject::Find("LoadingCanvas");
        return canvas != nullptr ? canvas->GetComponent<GameSceneManager>() : nullptr;
    }
    static LuaManager* luaManager() {
        engine::GameObject* root = engine::GameObject::Find("GameEnter/ScriptRoot");
        return root != nullptr ? root->GetComponent<LuaManager>() : nullptr;
    }
    // A value of the running state's globals ("calls", "#calls"); none without a running state.
    template <class R> static std::optional<R> Eval(const std::string& expression) {
        luabind::LuaState* state = LuaCaller::Instance().luaState();
        if (state == nullptr || state->IsDisposed()) return std::nullopt;
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        return state->GetFunction("__eval").Call<R>();
    }
    // The recorded calls joined with ",".
    static std::string Calls() { return Eval<std::string>("table.concat(calls, ',')").value_or("<no state>"); }

    test_support::TempFolder folder;

private:
    static bool started() { return Eval<bool>("started == true").value_or(false); }
};

} // namespace host_test
