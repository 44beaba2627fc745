#pragma once
// A fixture for the server session: the Player on its manual clock, a Lua state with every binding and the
// script globals of the session ("_G.OnSessionStateChanged" records into `states`,
// "_G.OnReceiveMessageByHttp" into `httpReplies`; a test may set `onState` to act inside the state handler),
// LuaCaller wired to it, a coroutine starter for the HTTP routine and the demo data folder (for the dialog).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/web/WebRequest.h"
#include "host/LuaCaller.h"
#include "host/Provider.h"
#include "net/GameSession.h"
#include "packages/luabind/LuaBind.h"
#include "packages/tasks/Tasks.h"
#include "startup/update/MessageBox.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "tests/support/TempFolder.h"

namespace session_test {

constexpr double kMaxWaitSeconds = 15; // bound of a wait on the network, never a timing assert

inline constexpr const char* kInitScript = R"(
states = {}
httpReplies = {}
onState = nil
function OnSessionStateChanged(state)
    states[#states + 1] = state
    if onState then onState(state) end
end
function OnReceiveMessageByHttp(text)
    httpReplies[#httpReplies + 1] = text
end
)";

inline std::string DemoDataFolder() {
    if (const char* fromTest = std::getenv("CLIENT_TEST_DATA")) return fromTest;
    return (std::filesystem::path(__FILE__).parent_path() / "../../../demo/Data").lexically_normal().string();
}

class SessionFixture : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SetDataFolder(DemoDataFolder());
        m_scripts.Write("Init.lua", kInitScript);
        lua = std::make_unique<luabind::LuaState>(std::vector<std::string>{m_scripts.str()});
        luabind::BindingRegistry::BindAll(*lua);
        LuaCaller::Instance().Init(lua.get());
        engine::GameObject* main = engine::GameObject::Create("Main");
        Provider::SetCoroutineStarter(main->AddComponent<test_support::ProbeBehaviour>());
        ClearLogs();
    }
    void TearDown() override {
        GameSession::Instance()->Dispose();
        MessageBox::Dispose();
        engine::WebRequest::ShutdownAll();
        lua->Dispose();
        lua.reset();
        Provider::ResetForTests();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
    }

    GameSession& session() { return *GameSession::Instance(); }

    // Runs a chunk; a Lua error fails the test with its text.
    void Lua(const std::string& code) { lua->DoString(code, "test"); }
    // The value of a Lua expression as text (tostring).
    std::string Eval(const std::string& expression) {
        lua->DoString("__value = tostring(" + expression + ")", "eval");
        lua_State* L = lua->L();
        lua_getglobal(L, "__value");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // Runs `code` under pcall: empty when it succeeded, else the error text.
    std::string LuaError(const std::string& code) {
        Lua("__ok, __err = pcall(function() " + code + " end)");
        return Eval("__ok") == "true" ? std::string() : Eval("__err");
    }
    // The states "_G.OnSessionStateChanged" has received, in order.
    std::vector<int> States() {
        std::vector<int> result;
        const int n = std::stoi(Eval("#states"));
        for (int i = 1; i <= n; ++i)
            result.push_back(std::stoi(Eval("states[" + std::to_string(i) + "]")));
        return result;
    }

    // Sleeps on the wall clock until `condition` holds; false when kMaxWaitSeconds ran out.
    static bool WaitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Pumps the session as a script does each frame, until `condition` holds.
    bool PumpUntil(const std::function<bool()>& condition) {
        return WaitFor([&] {
            Lua("GameSession.Instance:Update()");
            return condition();
        });
    }
    // Pumps until "_G.OnSessionStateChanged" has received `count` states.
    bool PumpUntilStates(size_t count) {
        return PumpUntil([&] { return States().size() >= count; });
    }
    // Runs frames (the HTTP routine resumes at frame stages) until `condition` holds.
    bool RunFramesUntil(const std::function<bool()>& condition) {
        return WaitFor([&] {
            RunFrames(1);
            return condition();
        });
    }

    std::unique_ptr<luabind::LuaState> lua;

private:
    test_support::TempFolder m_scripts;
};

} // namespace session_test
