#include "net/sockets/Network.h"

#include <algorithm>
#include <chrono>

#include "engine/console/Debug.h"

namespace Net::Sockets {
namespace {
// Largest receive low-water mark asked for while the rest of a large frame is awaited (the kernel grows the
// receive buffer to hold it): the IO thread then wakes about once per mebibyte, not once per segment.
constexpr size_t kMostReceiveLowWater = 1 << 20;
} // namespace

Network::Network(const ClientSettings& settings, MessageProcessor& processor)
    : m_processor(processor), m_bufferSize(settings.BufferSize), m_numIO(settings.NumIO) {}

Network::~Network() { Close(); }

void Network::InitClient(const ClientSettings& settings) {
    m_bufferSize = settings.BufferSize;
    m_numIO = settings.NumIO;
    for (int i = 0; i < m_numIO; ++i) {
        auto context = std::make_shared<IoContext>();
        context->slice.resize(static_cast<size_t>(m_bufferSize));
        m_ioPool.Push(context);
    }
    if (!m_ioThreads.empty()) return;
    m_work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(m_io->get_executor());
    for (int i = 0; i < std::max(1, m_numIO); ++i) {
        m_ioThreads.emplace_back([io = m_io] { io->run(); });
    }
}

void Network::InitSyncSendingThread() {
    if (m_sendThread.joinable()) return;
    m_sendThread = std::jthread([this](std::stop_token stop) { SendLoop(stop); });
}

std::shared_ptr<Network::IoContext> Network::TakeContext() {
    std::shared_ptr<IoContext> context;
    if (!m_ioPool.TryPop(context)) {
        context = std::make_shared<IoContext>();
        context->slice.resize(static_cast<size_t>(m_bufferSize));
    }
    return context;
}

void Network::Connect(const ClientSettings& settings) {
    try {
        auto connection = std::make_shared<Connection>(m_io);
        {
            std::lock_guard lock(m_connectionMutex);
            if (m_closed) throw std::runtime_error("the client is closed");
            m_connection = connection;
        }
        if (settings.Timeout > 0) {
            m_connectTimer = std::make_shared<asio::steady_timer>(connection->Strand());
            m_connectTimer->expires_after(std::chrono::milliseconds(settings.Timeout));
            m_connectTimer->async_wait([connection](const std::error_code& ec) {
                if (!ec) connection->Close(); // the pending connect completes with an error
            });
        }
        auto timer = m_connectTimer;
        asio::post(connection->Strand(), [this, connection, timer, endpoint = settings.EndPoint] {
            connection->Socket().async_connect(endpoint, [this, connection, timer](const std::error_code& ec) {
                if (timer) timer->cancel();
                if (ec || connection->IsClosed()) {
                    m_processor.EnqueueEvent(
                        std::make_shared<NetworkEventArgs>(NetworkEventType::ConnectFailed, nullptr, nullptr));
                    return;
                }
                OnConnected(connection);
            });
        });
    } catch (const std::exception& e) {
        // A connect that cannot even start still reaches the session, as a failure.
        engine::Debug::LogWarning(std::string("connect could not start: ") + e.what());
        m_processor.EnqueueEvent(std::make_shared<NetworkEventArgs>(NetworkEventType::ConnectFailed, nullptr, nullptr));
    }
}

void Network::OnConnected(const std::shared_ptr<Connection>& connection) {
    std::error_code ec;
    connection->Socket().non_blocking(true, ec);
    connection->Socket().set_option(asio::ip::tcp::no_delay(true), ec);
    {
        // Under the lock, or the send thread may test the flag, miss this wake-up and sleep its full interval.
        std::lock_guard lock(m_sendMutex);
        m_isConnectedToServer = true;
    }
    auto context = TakeContext();
    context->token->Socket = connection;
    m_processor.EnqueueEvent(std::make_shared<NetworkEventArgs>(NetworkEventType::Connect, context->token, nullptr));
    m_sendWake.notify_all();
    PostReceive(context);
}

// The completion of one receive. Marked as a continuation: the next receive is posted from inside the last
// one's completion, so asio keeps the chain on the thread that runs it instead of handing each completion
// to the other IO thread (a wake-up and a cold cache per read).
struct Network::ReceiveCompletion {
    Network* network;
    std::shared_ptr<IoContext> context;
    std::shared_ptr<Connection> connection;
    std::shared_ptr<RawMessage> inPlace; // the open frame read straight into, or null for the slice

    void operator()(const std::error_code& ec, size_t transferred) const {
        network->OnReceived(context, connection, inPlace != nullptr, ec, transferred);
    }
    friend bool asio_handler_is_continuation(ReceiveCompletion*) { return true; }
};

void Network::PostReceive(const std::shared_ptr<IoContext>& context) {
    std::shared_ptr<Connection> connection = context->token->Socket;
    if (!connection || connection->IsClosed()) {
        CloseFromReceiveSide(context);
        return;
    }
    // The rest of a large frame is read straight into its message: one copy, in reads as large as the
    // socket offers, instead of slice by slice through the accumulator.
    const std::span<uint8_t> space = MessageProcessor::PendingSpace(*context->token);
    if (space.size() >= context->slice.size()) {
        // No wake-up until the rest of the frame is there (or the link ends): never more than the frame
        // still needs, so the bytes of later frames are never waited for.
        SetReceiveLowWater(*context, *connection, std::min(space.size(), kMostReceiveLowWater));
        connection->Socket().async_read_some(
            asio::buffer(space.data(), space.size()),
            ReceiveCompletion{this, context, std::move(connection), context->token->PendingMessage});
        return;
    }
    SetReceiveLowWater(*context, *connection, 1);
    connection->Socket().async_read_some(asio::buffer(context->slice),
                                         ReceiveCompletion{this, context, std::move(connection), nullptr});
}

void Network::SetReceiveLowWater(IoContext& context, Connection& connection, size_t bytes) {
    if (context.lowWater == bytes) return;
    std::error_code ec;
    connection.Socket().set_option(asio::socket_base::receive_low_watermark(static_cast<int>(bytes)), ec);
    // Without the mark the frame still arrives, in more reads.
    context.lowWater = ec ? 0 : bytes;
}

void Network::OnReceived(const std::shared_ptr<IoContext>& context, const std::shared_ptr<Connection>& connection,
                         bool inPlace, const std::error_code& ec, size_t transferred) {
    context->token->ActiveDateTime = std::chrono::system_clock::now();
    if (ec || transferred == 0) {
        if (!connection->IsClosed() || ec != asio::error::operation_aborted)
            QueueDisconnect(connection, context->token);
        CloseFromReceiveSide(context);
        return;
    }
    bool framed = false;
    try {
        if (inPlace) {
            m_processor.ReceivedInPlace(context->token, transferred);
            framed = true;
        } else {
            framed = m_processor.ReceiveMessage(context->token, context->slice.data(), transferred);
        }
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("receive failed: ") + e.what());
    }
    if (!framed) {
        CloseFromReceiveSide(context);
        return;
    }
    PostReceive(context);
}

void Network::QueueDisconnect(const std::shared_ptr<Connection>& connection,
                              const std::shared_ptr<AsyncUserToken>& token) {
    if (!connection->MarkDisconnectReported()) return; // one loss of the link, one Disconnect
    auto args = std::make_shared<NetworkEventArgs>(NetworkEventType::Disconnect, token, nullptr);
    args->Socket = connection;
    m_processor.EnqueueEvent(std::move(args));
}

void Network::CloseFromReceiveSide(const std::shared_ptr<IoContext>& context) {
    std::shared_ptr<Connection> connection = context->token->Socket;
    m_processor.EnqueueEvent(std::make_shared<NetworkEventArgs>(NetworkEventType::Close, context->token, nullptr));
    if (connection) {
        // Nothing more will be sent on a link that is closing.
        connection->MarkDisconnectReported();
        connection->Close();
    }
    context->token->Reset();
    context->lowWater = 1; // a fresh socket's
    m_ioPool.Push(context);
}

void Network::Send(const std::shared_ptr<Connection>& socket, std::shared_ptr<std::vector<uint8_t>> bytes) {
    if (!bytes) throw std::invalid_argument("Message cannot be null.");
    {
        std::lock_guard lock(m_sendMutex);
        m_outgoing.push_back(Frame{socket, std::move(bytes)});
    }
    m_sendWake.notify_one();
}

void Network::CloseClientSocket(const std::shared_ptr<Connection>& socket) {
    if (!socket) throw std::invalid_argument("Socket cannot be null.");
    socket->Close();
}

void Network::SendLoop(std::stop_token stop) {
    while (!stop.stop_requested()) {
        Frame frame;
        {
            std::unique_lock lock(m_sendMutex);
            if (!m_isConnectedToServer) {
                // Frames queued before the first connect completes are never sent.
                m_outgoing.clear();
                m_sendWake.wait_for(lock, std::chrono::milliseconds(m_sendingMessageInterval.load()),
                                    [&] { return stop.stop_requested() || m_isConnectedToServer.load(); });
                continue;
            }
            if (m_outgoing.empty()) {
                m_sendWake.wait_for(lock, std::chrono::milliseconds(m_sendingMessageInterval.load()),
                                    [&] { return stop.stop_requested() || !m_outgoing.empty(); });
                continue;
            }
            frame = std::move(m_outgoing.front());
            m_outgoing.pop_front();
        }
        if (!frame.socket) continue; // queued while no socket was known
        try {
            std::error_code ec;
            if (!frame.socket->Write(frame.bytes->data(), frame.bytes->size(), ec)) {
                // Part of the frame may be on the wire: the stream cannot be trusted any more.
                if (frame.socket->MarkDisconnectReported()) {
                    auto args = std::make_shared<NetworkEventArgs>(NetworkEventType::Disconnect, nullptr, nullptr);
                    args->Socket = frame.socket;
                    m_processor.EnqueueEvent(std::move(args));
                }
                frame.socket->Close();
            }
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("send thread: ") + e.what());
            frame.socket->Close();
        }
    }
}

void Network::Close() {
    if (m_closed.exchange(true)) return;
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(m_connectionMutex);
        connection = m_connection;
    }
    if (connection) {
        connection->Close();
        if (auto timer = m_connectTimer) asio::post(connection->Strand(), [timer] { timer->cancel(); });
    }
    if (m_sendThread.joinable()) {
        m_sendThread.request_stop();
        m_sendWake.notify_all();
        m_sendThread.join();
    }
    m_work.reset();
    // Let the close and the cancelled operations run, then stop.
    for (auto& t : m_ioThreads) {
        if (t.joinable()) t.join();
    }
    m_ioThreads.clear();
    m_connectTimer.reset();
    std::lock_guard lock(m_connectionMutex);
    m_connection.reset();
}

} // namespace Net::Sockets
