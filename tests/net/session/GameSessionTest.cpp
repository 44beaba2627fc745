// The session's TCP link as the scripts use it: state changes through "_G.OnSessionStateChanged", payloads
// out through SendProtocol and in through GetProtocols, against peers on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/LoopbackTcpPeer.h"
#include "tests/net/session/SessionFixture.h"

namespace session_test {

using namespace test_support;
namespace {

constexpr int kConnected = 1;
constexpr int kConnectFailed = 2;
constexpr int kDisconnected = 3;
constexpr auto kSettle = std::chrono::milliseconds(50); // lets late events of a link arrive (never asserted on)

class GameSessionTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Collects every record GetProtocols hands out, across batches.
        Lua(R"(
            got = {}
            function take()
                for _, p in ipairs(GameSession.Instance:GetProtocols()) do got[#got + 1] = p end
            end
        )");
    }

    void Connect(int port) { Lua("GameSession.Instance:ConnectSocket('127.0.0.1', " + std::to_string(port) + ")"); }
    void Send(const std::string& luaPayload) { Lua("GameSession.Instance:SendProtocol(7, " + luaPayload + ")"); }
    // Pumps and takes batches until `count` records were handed out.
    bool TakeUntil(int count) {
        return PumpUntil([&] {
            Lua("take()");
            return std::stoi(Eval("#got")) >= count;
        });
    }
    // Pumps for a while: whatever a link still had to say has arrived afterwards.
    void PumpForAWhile() {
        const auto end = std::chrono::steady_clock::now() + kSettle;
        while (std::chrono::steady_clock::now() < end) {
            Lua("GameSession.Instance:Update()");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(GameSessionTest, ConnectsSendsAndReceivesWithTheExactFraming) {
    LoopbackTcpPeer peer(Echoing());
    Connect(peer.Port());
    EXPECT_EQ(Eval("GameSession.Instance:IsConnecting()"), "true");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
    EXPECT_EQ(Eval("GameSession.Instance.Ip"), "127.0.0.1");
    EXPECT_EQ(Eval("GameSession.Instance.Port"), std::to_string(peer.Port()));

    ASSERT_TRUE(PumpUntilStates(1));
    EXPECT_EQ(States(), std::vector<int>{kConnected});
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "true");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnecting()"), "false");

    Send("'abc'");
    Send("''");
    Send("'x\\0y'");
    ASSERT_TRUE(TakeUntil(3));
    EXPECT_EQ(Eval("got[1].Id .. ':' .. got[1].Data"), "1:abc");
    EXPECT_EQ(Eval("got[2].Id .. ':' .. #got[2].Data"), "1:0");
    EXPECT_EQ(Eval("got[3].Id .. ':' .. (got[3].Data == 'x\\0y' and 'same' or 'other')"), "1:same");
    // The id is not on the wire: a 4-byte big-endian length and the payload, nothing else.
    EXPECT_EQ(peer.Received(), Concat({Frame("abc"), Frame(""), Frame(std::string("x\0y", 3))}));
    EXPECT_EQ(States(), std::vector<int>{kConnected});
}

TEST_F(GameSessionTest, ConnectFailureIsReportedOnceAndRefusesSends) {
    Connect(ClosedPort());
    ASSERT_TRUE(PumpUntilStates(1));
    PumpForAWhile();
    EXPECT_EQ(States(), std::vector<int>{kConnectFailed});
    EXPECT_EQ(Eval("GameSession.Instance:IsConnecting()"), "false");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
    EXPECT_NE(LuaError("GameSession.Instance:SendProtocol(1, 'x')").find("not open"), std::string::npos);
}

// A loss of the link, whatever its cause, is state 3 exactly once, after which sends are refused.
TEST_F(GameSessionTest, EveryLossOfTheLinkIsStateThreeOnceAndRefusesSends) {
    struct Case {
        const char* name;
        std::vector<uint8_t> fromPeer; // sent by the peer after the connect; empty: the peer closes instead
    };
    const Case cases[] = {
        {"remote close", {}},
        {"negative length", Concat({Frame("before"), {0xFF, 0xFF, 0xFF, 0xFE}})},
        {"length over 10485760", Concat({Frame("before"), {0x00, 0xA0, 0x00, 0x01}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lua("states = {} got = {}");
        LoopbackTcpPeer peer;
        Connect(peer.Port());
        ASSERT_TRUE(PumpUntilStates(1));
        if (c.fromPeer.empty()) {
            peer.CloseConnections();
        } else {
            peer.SendToAll(c.fromPeer);
        }
        ASSERT_TRUE(PumpUntilStates(2));
        PumpForAWhile();
        EXPECT_EQ(States(), (std::vector<int>{kConnected, kDisconnected}));
        EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
        EXPECT_EQ(session().CurState(), GameSessionState::DISCONNECT);
        EXPECT_NE(LuaError("GameSession.Instance:SendProtocol(1, 'lost')").find("not open"), std::string::npos);
        if (!c.fromPeer.empty()) {
            // Frames that came whole before the bad prefix still reach the script.
            Lua("take()");
            EXPECT_EQ(Eval("#got .. ':' .. got[1].Data"), "1:before");
        }
    }
}

TEST_F(GameSessionTest, AnAddressThatIsNotAnIpLiteralRaises) {
    const char* addresses[] = {"localhost", "game.example", "1.2.3", "", "127.0.0.1:80", "::g"};
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        const std::string error = LuaError(std::string("GameSession.Instance:ConnectSocket('") + address + "', 9000)");
        EXPECT_NE(error.find("invalid IP address"), std::string::npos) << error;
        EXPECT_EQ(Eval("GameSession.Instance:IsConnecting()"), "false");
    }
    EXPECT_NE(LuaError("GameSession.Instance:ConnectSocket('127.0.0.1', 70000)").find("out of range"),
              std::string::npos);
    EXPECT_EQ(LuaError("GameSession.Instance:ConnectSocket('::1', 9000)"), "");
    EXPECT_TRUE(States().empty());
}

TEST_F(GameSessionTest, SendProtocolRaisesWithoutALinkOrWithoutAPayload) {
    EXPECT_NE(LuaError("GameSession.Instance:SendProtocol(1, 'x')").find("call ConnectSocket first"),
              std::string::npos);
    LoopbackTcpPeer peer;
    Connect(peer.Port());
    ASSERT_TRUE(PumpUntilStates(1));
    EXPECT_NE(LuaError("GameSession.Instance:SendProtocol(1, nil)").find("bytes cannot be null"), std::string::npos);
    EXPECT_NE(LuaError("GameSession.Instance:SendProtocol(1)").find("bytes cannot be null"), std::string::npos);
    Lua("GameSession.Instance:CloseSocket()");
    EXPECT_NE(LuaError("GameSession.Instance:SendProtocol(1, 'x')").find("call ConnectSocket first"),
              std::string::npos);
}

TEST_F(GameSessionTest, GetProtocolsHandsOutEachBatchOnceInArrivalOrder) {
    LoopbackTcpPeer peer(Greeting(Concat({Frame("a"), Frame("b")})));
    Connect(peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return session().ReceivedCount() == 2; }));

    const std::vector<CS2LuaProtocol>& first = session().GetProtocols();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Id(), 1);
    EXPECT_EQ(first[0].Data(), std::vector<uint8_t>{'a'});
    EXPECT_EQ(first[1].Data(), std::vector<uint8_t>{'b'});
    EXPECT_TRUE(session().GetProtocols().empty());
    EXPECT_TRUE(first.empty()); // the batch handed out before is emptied by the next call

    // Frames that the scripts do not take pile up in order; ClearReceivedProtocols drops them.
    peer.SendToAll(Concat({Frame("c"), Frame("d")}));
    ASSERT_TRUE(PumpUntil([&] { return session().ReceivedCount() == 2; }));
    session().ClearReceivedProtocols();
    EXPECT_TRUE(session().GetProtocols().empty());

    // A script's records are its own copies: they outlive the next batch.
    peer.SendToAll(Frame("e"));
    ASSERT_TRUE(PumpUntil([&] { return session().ReceivedCount() == 1; }));
    Lua("kept = GameSession.Instance:GetProtocols() again = GameSession.Instance:GetProtocols()");
    EXPECT_EQ(Eval("#kept .. ':' .. kept[1].Data .. ':' .. #again"), "1:e:0");
}

TEST_F(GameSessionTest, IsConnectedHoldsOnlyForTheCurrentLinkOnceItReportedConnected) {
    LoopbackTcpPeer first, second;
    Connect(first.Port());
    ASSERT_TRUE(PumpUntilStates(1));
    ASSERT_EQ(Eval("GameSession.Instance:IsConnected()"), "true");

    Lua("GameSession.Instance:CloseSocket()");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnecting()"), "false");
    PumpForAWhile();
    EXPECT_EQ(States(), std::vector<int>{kConnected}); // closing reports nothing

    // A new link is not connected until it says so, even when its socket is already up.
    Connect(second.Port());
    ASSERT_TRUE(WaitFor([&] { return second.Accepted() == 1; }));
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
    ASSERT_TRUE(PumpUntilStates(2));
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "true");

    // Likewise when a connected session connects again without closing first.
    Connect(first.Port());
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
    ASSERT_TRUE(PumpUntilStates(3));
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "true");
    EXPECT_EQ(States(), (std::vector<int>{kConnected, kConnected, kConnected}));
}

TEST_F(GameSessionTest, PayloadsSentWhileConnectingGoOutInOrderBeforeLaterOnes) {
    LoopbackTcpPeer peer;
    Lua("onState = function(s) if s == 1 then GameSession.Instance:SendProtocol(1, 'four') end end");
    Connect(peer.Port());
    Send("'one'");
    Send("'two'");
    // The socket is up on the IO side but the session has not been told yet.
    ASSERT_TRUE(WaitFor([&] { return peer.Accepted() == 1; }));
    Send("'three'");
    EXPECT_EQ(session().PendingSendCount(), 3u);

    ASSERT_TRUE(PumpUntilStates(1));
    EXPECT_EQ(session().PendingSendCount(), 0u);
    const auto expected = Concat({Frame("one"), Frame("two"), Frame("three"), Frame("four")});
    ASSERT_TRUE(WaitFor([&] { return peer.Received().size() >= expected.size(); }));
    EXPECT_EQ(peer.Received(), expected);
}

TEST_F(GameSessionTest, PayloadsWaitingForAConnectThatFailsAreDroppedWithAWarning) {
    Connect(ClosedPort());
    Send("'never'");
    ASSERT_TRUE(PumpUntilStates(1));
    EXPECT_EQ(States(), std::vector<int>{kConnectFailed});
    EXPECT_EQ(session().PendingSendCount(), 0u);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "1 payload(s) sent before the connection was made were not sent"));
}

TEST_F(GameSessionTest, AReconnectNeverDeliversEventsOfTheOldLink) {
    LoopbackTcpPeer old(Greeting(Frame("old")));
    LoopbackTcpPeer current(Echoing());
    Connect(old.Port());
    ASSERT_TRUE(WaitFor([&] { return old.Accepted() == 1; }));
    std::this_thread::sleep_for(kSettle); // the old link's Connect and frame are most likely queued by now

    Connect(current.Port());
    ASSERT_TRUE(PumpUntilStates(1));
    Send("'new'");
    ASSERT_TRUE(TakeUntil(1));
    PumpForAWhile();
    Lua("take()");
    EXPECT_EQ(Eval("#got .. ':' .. got[1].Data"), "1:new");
    EXPECT_EQ(States(), std::vector<int>{kConnected});
}

// The script's state handler runs inside Update: it may close, reconnect, dispose or fail there.
TEST_F(GameSessionTest, AStateHandlerMayCloseReconnectDisposeOrFailInsideUpdate) {
    LoopbackTcpPeer other(Echoing());
    struct Case {
        const char* name;
        std::string handler;     // body of onState(s), run for the first state only
        const char* updateError; // expected in the error of the pump, or null
    };
    const Case cases[] = {
        {"close", "GameSession.Instance:CloseSocket()", nullptr},
        {"reconnect", "GameSession.Instance:ConnectSocket('127.0.0.1', " + std::to_string(other.Port()) + ")", nullptr},
        {"dispose", "GameSession.Instance:Dispose()", nullptr},
        {"fail", "error('boom')", "boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackTcpPeer peer(Greeting(Concat({Frame("late"), Frame("later")})));
        Lua("states = {} got = {} handled = false");
        Lua("onState = function(s) if handled then return end handled = true " + c.handler + " end");
        Connect(peer.Port());
        ASSERT_TRUE(WaitFor([&] { return peer.Accepted() == 1; }));
        std::this_thread::sleep_for(kSettle); // the frames most likely wait behind the Connect event

        std::string error;
        ASSERT_TRUE(WaitFor([&] {
            error = LuaError("GameSession.Instance:Update()");
            return !States().empty();
        }));
        if (c.updateError != nullptr) {
            EXPECT_NE(error.find(c.updateError), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
        PumpForAWhile();
        Lua("take()");
        const std::string name = c.name;
        if (name == "close" || name == "dispose") {
            EXPECT_EQ(States(), std::vector<int>{kConnected});
            EXPECT_EQ(Eval("#got"), "0"); // the closed link's frames are never delivered
            EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
        } else if (name == "reconnect") {
            EXPECT_EQ(States(), (std::vector<int>{kConnected, kConnected}));
            EXPECT_EQ(Eval("#got"), "0");
            EXPECT_EQ(session().Port(), other.Port());
        } else {
            // The state was recorded before the script ran; the link goes on.
            EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "true");
            EXPECT_EQ(Eval("#got .. ':' .. got[1].Data .. ':' .. got[2].Data"), "2:late:later");
        }
        Lua("onState = nil GameSession.Instance:CloseSocket()");
    }
}

TEST_F(GameSessionTest, DisposeClosesTheLinkAndTheNextInstanceIsFresh) {
    LoopbackTcpPeer peer;
    Connect(peer.Port());
    ASSERT_TRUE(PumpUntilStates(1));
    Lua("old = GameSession.Instance old:Dispose()");
    EXPECT_NE(LuaError("old:IsConnected()").find("GameSession has been destroyed"), std::string::npos);
    EXPECT_EQ(Eval("rawequal(old, GameSession.Instance)"), "false");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnected()"), "false");
    EXPECT_EQ(session().CurState(), GameSessionState::DEFAULT);
    EXPECT_EQ(Eval("GameSession.Instance.Ip"), "");
    PumpForAWhile();
    EXPECT_EQ(States(), std::vector<int>{kConnected});
}

} // namespace
} // namespace session_test
