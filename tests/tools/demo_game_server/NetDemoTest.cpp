// The demo script NetDemo.lua, wired from an Init.lua as the demo wires it, against the demo game server
// started in this process: connect, send, echo, bye, and every state change logged.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/LuaCaller.h"
#include "host/Provider.h"
#include "net/GameSession.h"
#include "packages/luabind/LuaBind.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_game_server/lib/DemoGameServer.h"

namespace demo_game_server {
namespace {

constexpr double kMaxWaitSeconds = 15; // bound of a wait on the network, never a timing assert

// Forwards the global functions the host calls to the NetDemo module. Since require keeps the
// module in package.loaded, the tests can read its fields from there.
constexpr const char* kInitScript = R"(
local NetDemo = require("NetDemo")
function Start() NetDemo.Start() end
function Update() NetDemo.Update() end
function OnSessionStateChanged(state) NetDemo.OnSessionStateChanged(state) end
function OnReceiveMessageByHttp(text) NetDemo.OnReceiveMessageByHttp(text) end
)";

std::string DemoScriptFolder() {
    // The environment variable names the data folder when it is set; otherwise the folder is found
    // relative to this source file.
    const char* data = std::getenv("CLIENT_TEST_DATA");
    const std::filesystem::path dataFolder = data != nullptr
                                                 ? std::filesystem::path(data)
                                                 : std::filesystem::path(__FILE__).parent_path() / "../../../demo/Data";
    // The scripts lie beside the data folder, so demo/Data/../Lua becomes demo/Lua. The path is
    // simplified as text, without looking at the disk.
    return (dataFolder / "../Lua").lexically_normal().string();
}

class NetDemoTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        m_scripts.Write("Init.lua", kInitScript);
        // The state gets two script folders: the temporary one holding the Init.lua just written,
        // and the demo's own one holding NetDemo.lua.
        lua = std::make_unique<luabind::LuaState>(std::vector<std::string>{m_scripts.str(), DemoScriptFolder()});
        luabind::BindingRegistry::BindAll(*lua);
    }
    void TearDown() override {
        // The session goes first, while the Lua state that its state changes and messages are
        // passed to still exists. The Provider is reset so that a server address set by one test
        // does not reach the next.
        GameSession::Instance()->Dispose();
        Provider::ResetForTests();
        lua->Dispose();
        lua.reset();
        PlayerFixture::TearDown();
    }

    // Empty ip: the demo takes the server list's address (Provider.GetServerIP).
    void StartDemo(const std::string& ip, int port) {
        // Both globals have to be set before CallGameStart, because NetDemo connects from its
        // Start. The address is pasted into Lua source between single quotes, so it must not
        // contain one.
        if (!ip.empty()) lua->DoString("DemoGameServerIp = '" + ip + "'");
        lua->DoString("DemoGameServerPort = " + std::to_string(port));
        LuaCaller::Instance().Init(lua.get());
        LuaCaller::Instance().CallGameStart();
    }
    // Calls "_G.Update" as the host does each frame until NetDemo says it is done.
    bool RunUntilDone() {
        // A steady clock, so a change of the system time can neither cut the wait short nor
        // stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (Eval("package.loaded.NetDemo.done") != "true") {
            if (std::chrono::steady_clock::now() > deadline) return false;
            LuaCaller::Instance().CallGameUpdate();
            // Gives the network side time to work between frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Converts with Lua's tostring, so booleans and nil arrive as the texts "true" and "nil"; that
    // is why callers compare with strings.
    std::string Eval(const std::string& expression) {
        lua->DoString("__value = tostring(" + expression + ")");
        lua_getglobal(lua->L(), "__value");
        // Copied before the pop: the pointer belongs to Lua and is sure to stay valid just as long
        // as the value is on the stack.
        std::string value = lua_tostring(lua->L(), -1);
        lua_pop(lua->L(), 1);
        return value;
    }

    // Held by pointer so that it can be built after the base SetUp and destroyed before the base
    // TearDown.
    std::unique_ptr<luabind::LuaState> lua;

private:
    test_support::TempFolder m_scripts;
};

// Follows one full session: NetDemo connects, sends a greeting and then "bye", gets both back, and
// sees the server close the link because of the second.
TEST_F(NetDemoTest, ConnectsSendsGetsTheEchoAndSeesTheServerCloseTheLink) {
    DemoGameServer server(0);
    server.Start();
    StartDemo("127.0.0.1", server.Port());
    ASSERT_TRUE(RunUntilDone());

    // State 1 is the connect and 3 the disconnect, so no failure or repeated report came in
    // between.
    EXPECT_EQ(Eval("table.concat(package.loaded.NetDemo.states, ',')"), "1,3");
    EXPECT_EQ(Eval("table.concat(package.loaded.NetDemo.echoes, '|')"), "hello from NetDemo|bye");
    // The closing message is echoed as well, so it counts as the second frame.
    EXPECT_EQ(server.FramesEchoed(), 2);
    const std::string connecting = "NetDemo: connecting to 127.0.0.1:" + std::to_string(server.Port());
    for (const char* line :
         {connecting.c_str(), "NetDemo: session state 1 (CONNECTED)", "NetDemo: received 18 bytes: hello from NetDemo",
          "NetDemo: sent 3 bytes: bye", "NetDemo: session state 3 (DISCONNECT)"}) {
        EXPECT_TRUE(Logged(engine::LogType::Log, line)) << line;
    }
}

TEST_F(NetDemoTest, TakesTheServerListsAddressWhenTheDemoSetsNone) {
    DemoGameServer server(0);
    server.Start();
    // Set before the start, since StartDemo with an empty address defines no DemoGameServerIp and
    // the script falls back to this one.
    Provider::SetServerIP("127.0.0.1");
    StartDemo("", server.Port());
    ASSERT_TRUE(RunUntilDone());
    EXPECT_EQ(Eval("table.concat(package.loaded.NetDemo.states, ',')"), "1,3");
    EXPECT_TRUE(Logged(engine::LogType::Log, "NetDemo: connecting to 127.0.0.1:" + std::to_string(server.Port())));
}

TEST_F(NetDemoTest, ReportsAFailedConnectAndABadAddress) {
    int freePort = 0;
    {
        // Takes a port from the system and gives it up at the end of the block, so the demo is
        // pointed at a port where nothing listens. The probe knows its port without being started.
        DemoGameServer probe(0);
        freePort = probe.Port();
    }
    StartDemo("127.0.0.1", freePort);
    ASSERT_TRUE(RunUntilDone());
    // A failed connect is a single state change; no disconnect follows it.
    EXPECT_EQ(Eval("table.concat(package.loaded.NetDemo.states, ',')"), "2");
    EXPECT_TRUE(Logged(engine::LogType::Log, "NetDemo: session state 2 (CONNECT_FAILED)"));

    // Calls Start again on the loaded module, with the address and port as arguments. No frame
    // runs before the checks, so the bad address has to be reported inside the call itself.
    lua->DoString("package.loaded.NetDemo.Start('not-an-ip', 1)");
    EXPECT_EQ(Eval("package.loaded.NetDemo.done"), "true");
    EXPECT_TRUE(Logged(engine::LogType::Log, "NetDemo: cannot connect:"));
}

} // namespace
} // namespace demo_game_server
