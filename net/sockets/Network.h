#pragma once
// The socket engine of one client: IO threads running an io_context for the
// connect and receive completions (framing runs there), one send thread that
// sends queued frames in order with blocking writes, and the event queue of
// its MessageProcessor towards the main thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "engine/core/Event.h"
#include "net/ClientSettings.h"
#include "net/ThreadSafedQueue.h"
#include "net/sockets/AsyncUserToken.h"
#include "net/sockets/Connection.h"
#include "net/sockets/MessageProcessor.h"

namespace Net::Sockets {

class Network;
using NetworkEventCallback = engine::Event<Network&, const NetworkEventArgs&>;

class Network {
public:
    Network(const ClientSettings& settings, MessageProcessor& processor);
    ~Network(); // Close()
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Starts the IO threads and fills the pool of receive contexts.
    void InitClient(const ClientSettings& settings);
    // Starts the send thread.
    void InitSyncSendingThread();
    // Starts an asynchronous connect; every outcome arrives as a Connect or ConnectFailed event.
    void Connect(const ClientSettings& settings);
    // Queues a frame for `socket` (the one known now; null frames are dropped when sent).
    void Send(const std::shared_ptr<Connection>& socket, std::shared_ptr<std::vector<uint8_t>> bytes);
    // Shuts a socket down and closes it.
    void CloseClientSocket(const std::shared_ptr<Connection>& socket);
    // Cancels a pending connect, closes the connection, stops and joins the send and IO threads.
    void Close();

    int SendingMessageInterval() const { return m_sendingMessageInterval; } // idle bound of the send thread, ms
    void SetSendingMessageInterval(int value) { m_sendingMessageInterval = value; }
    bool IsConnectedToServer() const { return m_isConnectedToServer.load(); }

    NetworkEventCallback OnAcceptEvent, OnConnectEvent, OnConnectFailedEvent, OnDisconnectEvent, OnCloseEvent;

private:
    struct IoContext {
        std::vector<uint8_t> slice; // this context's receive slice
        std::shared_ptr<AsyncUserToken> token = std::make_shared<AsyncUserToken>();
        size_t lowWater = 1; // the socket's receive low-water mark as last set (0: unknown)
    };
    struct Frame {
        std::shared_ptr<Connection> socket;
        std::shared_ptr<std::vector<uint8_t>> bytes;
        explicit operator bool() const { return bytes != nullptr; }
    };

    void OnConnected(const std::shared_ptr<Connection>& connection);
    struct ReceiveCompletion;
    void PostReceive(const std::shared_ptr<IoContext>& context);
    void SetReceiveLowWater(IoContext& context, Connection& connection, size_t bytes);
    void OnReceived(const std::shared_ptr<IoContext>& context, const std::shared_ptr<Connection>& connection,
                    bool inPlace, const std::error_code& ec, size_t transferred);
    void CloseFromReceiveSide(const std::shared_ptr<IoContext>& context);
    void QueueDisconnect(const std::shared_ptr<Connection>& connection, const std::shared_ptr<AsyncUserToken>& token);
    void SendLoop(std::stop_token stop);
    std::shared_ptr<IoContext> TakeContext();

    MessageProcessor& m_processor;
    int m_bufferSize;
    int m_numIO;
    // Every IO thread runs this context, but a completion is not handed on to another of them: one hand-off per
    // receive (a wake-up of the other thread) took about 18 us of a 64-byte round trip.
    static constexpr int kIoConcurrencyHint = 1;
    std::shared_ptr<asio::io_context> m_io = std::make_shared<asio::io_context>(kIoConcurrencyHint);
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::vector<std::jthread> m_ioThreads;
    std::jthread m_sendThread;
    std::mutex m_sendMutex; // guards the outgoing queue and wakes the send thread
    std::condition_variable m_sendWake;
    std::deque<Frame> m_outgoing;
    std::atomic<int> m_sendingMessageInterval{10};
    std::atomic<bool> m_isConnectedToServer{false};
    Net::ThreadSafedStack<std::shared_ptr<IoContext>> m_ioPool;
    std::mutex m_connectionMutex;
    std::shared_ptr<Connection> m_connection; // the connection being made or in use
    std::shared_ptr<asio::steady_timer> m_connectTimer;
    std::atomic<bool> m_closed{false};
};

} // namespace Net::Sockets
