#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "engine/console/Debug.h"
#include "net/Protocol.h"
#include "net/sockets/ClientNode.h"

namespace {

using Net::Sockets::GameClient;
using Net::Sockets::NetworkEventArgs;
using Net::Sockets::Node;

// A TCP server on 127.0.0.1 (port 0) with one behaviour for every connection it accepts.
class LoopbackTcpServer {
public:
    enum class Mode { Echo, CloseAtOnce, Record, SendBytes };

    explicit LoopbackTcpServer(Mode mode, std::vector<uint8_t> toSend = {})
        : m_mode(mode), m_toSend(std::move(toSend)),
          m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~LoopbackTcpServer() {
        asio::post(m_io, [this] {
            std::error_code ec;
            m_acceptor.close(ec);
            for (auto& s : m_sockets)
                s->close(ec);
        });
        m_work.reset();
        m_io.stop();
        m_thread.join();
    }
    int Port() const { return m_acceptor.local_endpoint().port(); }
    int Accepted() const { return m_accepted.load(); }
    std::vector<uint8_t> Received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void Accept() {
        m_acceptor.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            ++m_accepted;
            auto s = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
            m_sockets.push_back(s);
            switch (m_mode) {
            case Mode::CloseAtOnce: {
                std::error_code ignored;
                s->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                s->close(ignored);
                break;
            }
            case Mode::SendBytes:
                asio::async_write(*s, asio::buffer(m_toSend), [s](auto, auto) {});
                [[fallthrough]];
            case Mode::Echo:
            case Mode::Record:
                Read(s);
                break;
            }
            Accept();
        });
    }
    void Read(const std::shared_ptr<asio::ip::tcp::socket>& s) {
        auto buffer = std::make_shared<std::vector<uint8_t>>(65536);
        s->async_read_some(asio::buffer(*buffer), [this, s, buffer](const std::error_code& ec, size_t n) {
            if (ec) return;
            {
                std::lock_guard lock(m_mutex);
                m_received.insert(m_received.end(), buffer->begin(), buffer->begin() + static_cast<long>(n));
            }
            if (m_mode == Mode::Echo) {
                auto copy =
                    std::make_shared<std::vector<uint8_t>>(buffer->begin(), buffer->begin() + static_cast<long>(n));
                asio::async_write(*s, asio::buffer(*copy), [copy](auto, auto) {});
            }
            Read(s);
        });
    }

    Mode m_mode;
    std::vector<uint8_t> m_toSend;
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()};
    asio::ip::tcp::acceptor m_acceptor;
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> m_sockets;
    std::thread m_thread;
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::vector<uint8_t> m_received;
};

// A port with nothing listening on it.
int ClosedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

class GameClientTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetSinkQuiet(true); }
    void TearDown() override { engine::Debug::SetSinkQuiet(false); }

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
        while (std::chrono::steady_clock::now() < deadline) {
            client.Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static std::shared_ptr<std::vector<uint8_t>> FrameOf(const std::string& text) {
        return std::make_shared<std::vector<uint8_t>>(
            PB::Protocol::SerializeWithLength(1, std::vector<uint8_t>(text.begin(), text.end())));
    }

    std::vector<GameSessionState> states;
    std::vector<std::vector<uint8_t>> received;
};

TEST_F(GameClientTest, ConnectsAndExchangesFramesInOrder) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Echo);
    auto client = MakeClient(server.Port());
    client->Start();
    EXPECT_TRUE(client->IsConnecting());
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<GameSessionState>{GameSessionState::CONNECTED});
    EXPECT_FALSE(client->IsConnecting());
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
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Echo);
    auto client = MakeClient(server.Port());
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    // A payload whose bytes differ from their neighbours, so a misplaced or repeated piece shows.
    std::vector<uint8_t> largest(Net::Sockets::AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE - 4);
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
    LoopbackTcpServer server(LoopbackTcpServer::Mode::CloseAtOnce);
    auto client = MakeClient(server.Port());
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return states.size() >= 2; }));
    client->Send(FrameOf("after the loss"));
    PumpUntil(*client, [] { return false; }); // let every late event arrive
    EXPECT_EQ(states, (std::vector<GameSessionState>{GameSessionState::CONNECTED, GameSessionState::DISCONNECT}));
}

TEST_F(GameClientTest, FramesQueuedBeforeTheConnectAreNeverSent) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Record);
    auto client = MakeClient(server.Port());
    client->Send(FrameOf("early"));
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    client->Send(FrameOf("late"));
    const auto expected = *FrameOf("late");
    ASSERT_TRUE(PumpUntil(*client, [&] { return server.Received().size() >= expected.size(); }));
    EXPECT_EQ(server.Received(), expected);
}

TEST_F(GameClientTest, StartTwiceMakesOneConnect) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Record);
    auto client = MakeClient(server.Port());
    client->Start();
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return !states.empty(); }));
    PumpUntil(*client, [] { return false; });
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GameClientTest, AFramingErrorClosesTheLinkWithoutAStateChange) {
    std::vector<uint8_t> bad(4);
    PB::Protocol::WriteLength(bad.data(), -1);
    LoopbackTcpServer server(LoopbackTcpServer::Mode::SendBytes, bad);
    auto client = MakeClient(server.Port());
    bool closed = false;
    client->GetNetwork().OnCloseEvent.Add([&](auto&, const auto&) { closed = true; });
    client->Start();
    ASSERT_TRUE(PumpUntil(*client, [&] { return closed; }));
    EXPECT_EQ(states, std::vector<GameSessionState>{GameSessionState::CONNECTED});
    EXPECT_EQ(client->ConnectedSocket(), nullptr);
}

TEST_F(GameClientTest, ClosingDuringTheConnectLeavesNothingRunning) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Record);
    for (int i = 0; i < 20; ++i) {
        auto client = MakeClient(server.Port());
        client->Start();
        client->Close(); // cancels, joins the send and IO threads
        client.reset();
    }
    SUCCEED();
}

TEST_F(GameClientTest, AnAddressThatIsNotAnIpLiteralIsRefused) {
    EXPECT_THROW(GameClient("localhost", 1, 10), std::invalid_argument);
    EXPECT_THROW(GameClient("300.1.1.1", 1, 10), std::invalid_argument);
    EXPECT_NO_THROW(GameClient("::1", 1, 10));
}

} // namespace
