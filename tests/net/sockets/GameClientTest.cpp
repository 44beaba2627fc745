/*
 * Runs a client against a loopback peer and checks the states and payloads it hands back. Most
 * tests take a client from MakeClient, call Start and then pump Update until the recorded vectors
 * show the awaited result. The network works on other threads and the handlers fill plain vectors,
 * so waits go through PumpUntil and not a bare sleep. Frame order, frame size, failed and lost
 * links, repeated starts, early closes and address parsing are covered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>


#include "engine/console/Debug.h"
#include "net/Protocol.h"
#include "net/sockets/ClientNode.h"
#include "tests/support/LoopbackTcpPeer.h"

namespace {

using Net::Sockets::GameClient;
using Net::Sockets::NetworkEventArgs;
using Net::Sockets::Node;

using test_support::ClosedPort;
using test_support::LoopbackTcpPeer;

class GameClientTest : public ::testing::Test {
protected:
    // The quiet flag is static and outlives the test object, so TearDown has to switch it back for
    // the tests that run after this suite.
    void SetUp() override { engine::Debug::SetSinkQuiet(true); }
    void TearDown() override { engine::Debug::SetSinkQuiet(false); }

    // Both handlers are attached before Init, and so before a test can call Start; that way even
    // the first state change is recorded. They capture the fixture, so a client must not outlive
    // the test.
    std::unique_ptr<GameClient> MakeClient(int port) {
        auto client = std::make_unique<GameClient>("127.0.0.1", port, 10);
        client->OnGameSessionStateChangedEvent.Add([this](GameSessionState s) { states.push_back(s); });
        client->OnReceiveMessageEvent.Add(
            [this](Node&, const NetworkEventArgs& args) { received.push_back(args.Message->Data); });
        client->Init();
        return client;
    }

    // The network works on its own threads: pump on this (main) thread until `done`, for at most 5 s.
    bool PumpUntil(GameClient& client, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is read after each Update, so it sees what that pass delivered. A
        // condition that stays false uses the whole five seconds.
        while (std::chrono::steady_clock::now() < deadline) {
            client.Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Wraps text as the wire carries it: "one" becomes 0, 0, 0, 3, 'o', 'n', 'e', and an empty
    // text becomes four zero bytes.
    static std::shared_ptr<std::vector<uint8_t>> FrameOf(const std::string& text) {
        return std::make_shared<std::vector<uint8_t>>(
            PB::Protocol::SerializeWithLength(1, std::vector<uint8_t>(text.begin(), text.end())));
    }

    // Neither vector has a lock, so the handlers must run on the thread that pumps and reads them.
    std::vector<GameSessionState> states;
    std::vector<std::vector<uint8_t>> received;
};

TEST_F(GameClientTest, ConnectsAndExchangesFramesInOrder) {
    LoopbackTcpPeer server(test_support::Echoing());
    auto client = MakeClient(server.Port());
    client->Start();
    EXPECT_TRUE(client->IsConnecting());
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<GameSessionState>{GameSessionState::CONNECTED});
    EXPECT_FALSE(client->IsConnecting());
    // Empty frames are messages too: these four and the big one below make the five that the wait
    // counts.
    for (const char* text : {"one", "", "three", ""})
        client->Send(FrameOf(text));
    auto big =
        std::make_shared<std::vector<uint8_t>>(PB::Protocol::SerializeWithLength(1, std::vector<uint8_t>(1 << 20, 7)));
    client->Send(big);
    ASSERT_TRUE(PumpUntil(*client, [&] { return received.size() == 5; }));
    EXPECT_EQ(std::string(received[0].begin(), received[0].end()), "one");
    EXPECT_TRUE(received[1].empty());
    EXPECT_EQ(std::string(received[2].begin(), received[2].end()), "three");
    EXPECT_TRUE(received[3].empty());
    EXPECT_EQ(received[4].size(), 1u << 20);
    client->Close();
}

TEST_F(GameClientTest, TheLargestFrameCrossesTheLinkWholeAndInOrder) {
    LoopbackTcpPeer server(test_support::Echoing());
    auto client = MakeClient(server.Port());
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    // A payload whose bytes differ from their neighbours, so a misplaced or repeated piece shows.
    std::vector<uint8_t> largest(Net::Sockets::AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE - 4);
    // The product alone repeats every 256 bytes; adding i / 65536 shifts each 64 KiB block. Byte 0
    // is 0, byte 1 is 31, byte 256 is 0 again, but byte 65536 is 1.
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<uint8_t>(i * 31 + i / 65536);
    client->Send(std::make_shared<std::vector<uint8_t>>(PB::Protocol::SerializeWithLength(1, largest)));
    client->Send(FrameOf("after"));
    ASSERT_TRUE(PumpUntil(*client, [&] { return received.size() == 2; }));
    EXPECT_TRUE(received[0] == largest);
    EXPECT_EQ(std::string(received[1].begin(), received[1].end()), "after");
    EXPECT_EQ(states, std::vector<GameSessionState>{GameSessionState::CONNECTED});
    client->Close();
}

TEST_F(GameClientTest, ARefusedPortReportsConnectFailed) {
    auto client = MakeClient(ClosedPort());
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<GameSessionState>{GameSessionState::CONNECT_FAILED});
    EXPECT_FALSE(client->IsConnecting());
}

TEST_F(GameClientTest, ARemoteCloseReportsOneDisconnect) {
    LoopbackTcpPeer server(test_support::ClosingAtOnce());
    auto client = MakeClient(server.Port());
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return states.size() >= 2; }));
    // A send on the lost link must not add a second DISCONNECT.
    client->Send(FrameOf("after the loss"));
    PumpUntil(*client, [] { return false; }); // let every late event arrive
    EXPECT_EQ(states, (std::vector<GameSessionState>{GameSessionState::CONNECTED, GameSessionState::DISCONNECT}));
}

TEST_F(GameClientTest, FramesQueuedBeforeTheConnectAreNeverSent) {
    LoopbackTcpPeer server;
    auto client = MakeClient(server.Port());
    client->Send(FrameOf("early"));
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    client->Send(FrameOf("late"));
    const auto expected = *FrameOf("late");
    // If "early" had gone out, its 9 bytes would also end this wait for 8, and the exact
    // comparison below would then fail.
    ASSERT_TRUE(PumpUntil(*client, [&] { return server.Received().size() >= expected.size(); }));
    EXPECT_EQ(server.Received(), expected);
}

TEST_F(GameClientTest, StartTwiceMakesOneConnect) {
    LoopbackTcpPeer server;
    auto client = MakeClient(server.Port());
    client->Start();
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    // A second connect could show up late, so the full wait runs before the counts are read.
    PumpUntil(*client, [] { return false; });
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GameClientTest, AFramingErrorClosesTheLinkWithoutAStateChange) {
    // A length of -1 is four 0xFF bytes, which no valid frame can start with.
    std::vector<uint8_t> bad(4);
    PB::Protocol::WriteLength(bad.data(), -1);
    LoopbackTcpPeer server(test_support::Greeting(bad));
    auto client = MakeClient(server.Port());
    bool closed = false;
    // The state list stays at CONNECTED in this case, so the network's own close event is the
    // signal to wait for.
    client->GetNetwork().OnCloseEvent.Add([&](auto&, const auto&) { closed = true; });
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return closed; }));
    EXPECT_EQ(states, std::vector<GameSessionState>{GameSessionState::CONNECTED});
    EXPECT_EQ(client->ConnectedSocket(), nullptr);
}

TEST_F(GameClientTest, ClosingDuringTheConnectLeavesNothingRunning) {
    LoopbackTcpPeer server;
    // Repeating the round lets Close meet the connect at different moments. A hang or crash inside
    // the loop is how this test fails.
    for (int i = 0; i < 20; ++i) {
        auto client = MakeClient(server.Port());
        client->Start();
        client->Close(); // cancels, joins the send and IO threads
        client.reset();
    }
    SUCCEED();
}

// Host names are not resolved, and 300 is out of range for an IPv4 part. The IPv6 literal shows
// that the check is not limited to IPv4.
TEST_F(GameClientTest, AnAddressThatIsNotAnIpLiteralIsRefused) {
    EXPECT_THROW(GameClient("localhost", 1, 10), std::invalid_argument);
    EXPECT_THROW(GameClient("300.1.1.1", 1, 10), std::invalid_argument);
    EXPECT_NO_THROW(GameClient("::1", 1, 10));
}

} // namespace
