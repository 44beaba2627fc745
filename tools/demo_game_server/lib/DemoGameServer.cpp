/*
 * Echoes length-prefixed frames back to clients, driven by one asio io_context. The constructor
 * binds the port and queues the first accept; nothing is handled until Run or Start runs the loop.
 * An accepted Connection then cycles through ReadPrefix, ReadPayload and Echo until End logs the
 * reason and removes it. Handlers run on the one thread that runs the loop, so the connection list
 * has no lock, and Stop posts its clean-up to that thread instead of doing it itself.
 */
#include "tools/demo_game_server/lib/DemoGameServer.h"

#include <array>
#include <csignal>
#include <iostream>
#include <stdexcept>

namespace demo_game_server {

namespace {

constexpr size_t kLengthSize = 4; // bytes of the length prefix

// The shifts are done unsigned because a top byte of 0x80 or more would not fit int32_t. Bytes 00
// 00 01 02 give 258; FF FF FF FF gives -1, which ReadPrefix refuses.
int32_t ReadLength(const std::array<uint8_t, kLengthSize>& prefix) {
    const uint32_t v =
        (uint32_t{prefix[0]} << 24) | (uint32_t{prefix[1]} << 16) | (uint32_t{prefix[2]} << 8) | uint32_t{prefix[3]};
    return static_cast<int32_t>(v);
}

asio::ip::tcp::endpoint LoopbackEndpoint(int port) {
    // Checked before the cast, which would turn 65536 into 0 and so silently ask for a free port.
    if (port < 0 || port > 65535) throw std::invalid_argument("port " + std::to_string(port) + " is out of range");
    return {asio::ip::make_address(kLoopbackAddress), static_cast<unsigned short>(port)};
}

std::string Describe(const asio::ip::tcp::socket& socket) {
    std::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return "?";
    return remote.address().to_string() + ":" + std::to_string(remote.port());
}

} // namespace

// ---- [SECTION] one connection: read a frame, write it back, again -----------------------------------------

class DemoGameServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    // m_peer is worked out from the already moved-in m_socket, so m_socket must stay declared
    // before it.
    Connection(DemoGameServer& server, asio::ip::tcp::socket socket)
        : m_server(server), m_socket(std::move(socket)), m_peer(Describe(m_socket)) {}

    // Separate from the constructor because shared_from_this needs a shared_ptr that already owns
    // the object.
    void Start() { ReadPrefix(); }
    void Close() {
        std::error_code ec;
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        m_socket.close(ec);
    }
    const std::string& Peer() const { return m_peer; }

private:
    void ReadPrefix() {
        // The handler's copy of self keeps the connection alive while the read is pending, even
        // after it has left m_connections.
        auto self = shared_from_this();
        asio::async_read(m_socket, asio::buffer(m_prefix), [self](const std::error_code& ec, size_t) {
            if (ec) return self->End(ec == asio::error::eof ? "closed by the client" : ec.message());
            const int32_t length = ReadLength(self->m_prefix);
            // Checked before the resize, so a refused length allocates nothing. 0 and
            // kMaxPayloadLength itself pass.
            if (length < 0 || length > kMaxPayloadLength) {
                return self->End("refused a frame length of " + std::to_string(length));
            }
            self->m_frame.resize(kLengthSize + static_cast<size_t>(length));
            std::copy(self->m_prefix.begin(), self->m_prefix.end(), self->m_frame.begin());
            self->ReadPayload();
        });
    }
    // With length 0 the buffer is empty, the read completes at once and the four prefix bytes are
    // echoed alone.
    void ReadPayload() {
        auto self = shared_from_this();
        asio::async_read(m_socket, asio::buffer(m_frame.data() + kLengthSize, m_frame.size() - kLengthSize),
                         [self](const std::error_code& ec, size_t) {
                             if (ec) return self->End(ec.message());
                             self->Echo();
                         });
    }
    void Echo() {
        const std::string_view payload(reinterpret_cast<const char*>(m_frame.data() + kLengthSize),
                                       m_frame.size() - kLengthSize);
        // The whole payload must match: "bye" closes the connection, while "BYE" or "bye!" is an
        // ordinary frame.
        const bool last = payload == kClosePayload;
        auto self = shared_from_this();
        // The write uses m_frame in place, so the next read, which leads to overwriting it, is
        // started from this handler and not earlier.
        asio::async_write(m_socket, asio::buffer(m_frame), [self, last](const std::error_code& ec, size_t) {
            if (ec) return self->End(ec.message());
            ++self->m_server.m_echoed;
            if (last) return self->End("said bye");
            self->ReadPrefix();
        });
    }
    // Forget drops the list's reference, but the calling handler still holds self, so the object
    // lives until that handler returns. Operations aborted by Stop also end here; the second Close
    // and the search for a missing entry then change nothing.
    void End(const std::string& why) {
        m_server.Log("connection " + m_peer + " ended: " + why);
        Close();
        m_server.Forget(this);
    }

    DemoGameServer& m_server;
    asio::ip::tcp::socket m_socket;
    std::string m_peer;
    std::array<uint8_t, kLengthSize> m_prefix{};
    std::vector<uint8_t> m_frame; // prefix and payload, written back as it came
};

// ---- [SECTION] the server -------------------------------------------------------------------------------

DemoGameServer::DemoGameServer(int port, LogSink log)
    : m_log(std::move(log)), m_work(m_io.get_executor()), m_acceptor(m_io, LoopbackEndpoint(port)) {
    m_port = m_acceptor.local_endpoint().port();
    Accept();
}

// Joins again because a Stop called on the serving thread cannot join it, and a repeated Stop
// returns early. Destroying a std::thread that is still joinable would terminate the program.
DemoGameServer::~DemoGameServer() {
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

void DemoGameServer::Start() {
    if (m_thread.joinable()) return;
    m_thread = std::thread([this] { m_io.run(); });
}

void DemoGameServer::Run() { m_io.run(); }

void DemoGameServer::Stop() {
    {
        std::lock_guard lock(m_stopMutex);
        if (m_stopped) return;
        m_stopped = true;
    }
    asio::post(m_io, [this] {
        std::error_code ec;
        m_acceptor.close(ec);
        // Close cancels pending operations, but their handlers run later from the loop, so End
        // cannot erase from m_connections during this iteration.
        for (auto& c : m_connections)
            c->Close();
        m_connections.clear();
    });
    // Lets run() return once the posted clean-up and the remaining handlers are done; the guard
    // would otherwise keep it waiting with nothing to do.
    m_work.reset();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void DemoGameServer::Accept() {
    m_acceptor.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
        if (ec) return; // closed by Stop
        ++m_accepted;
        std::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        auto connection = std::make_shared<Connection>(*this, std::move(socket));
        m_connections.push_back(connection);
        Log("connection " + connection->Peer() + " accepted");
        connection->Start();
        Accept();
    });
}

void DemoGameServer::Forget(const Connection* connection) {
    std::erase_if(m_connections, [connection](const auto& c) { return c.get() == connection; });
}

void DemoGameServer::Log(const std::string& line) const {
    if (m_log) m_log(line);
}

// ---- [SECTION] the program ------------------------------------------------------------------------------

std::string Usage() {
    return "Usage: demo_game_server [--port N]\n"
           "\n"
           "Serves the framed game-server protocol on 127.0.0.1: each message is a 4-byte signed big-endian\n"
           "payload length followed by the payload. Every frame is sent back unchanged; after echoing the\n"
           "payload \"bye\" the server closes that connection. A length below 0 or above 10485760 closes the\n"
           "connection.\n"
           "\n"
           "Options:\n"
           "  --port N   port to listen on (default " +
           std::to_string(kDefaultPort) +
           "; 0 picks a free port and prints it)\n"
           "  --help     shows this text\n";
}

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--port") {
            if (i + 1 >= args.size()) {
                error = "--port needs a value";
                return std::nullopt;
            }
            const std::string& value = args[++i];
            size_t used = 0;
            // For an empty value stoi throws and used becomes 0, which equals the text's size, so
            // it is this -1 that gets it refused. "80x" fails on the size instead: used is 2, the
            // size 3.
            int port = -1;
            try {
                port = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || port < 0 || port > 65535) {
                error = "--port needs a number from 0 to 65535, got '" + value + "'";
                return std::nullopt;
            }
            options.port = port;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    return options;
}

int RunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> options = ParseArguments(args, error);
    if (!options) {
        err << "demo_game_server: " << error << "\n" << Usage();
        return 2;
    }
    if (options->help) {
        out << Usage();
        return 0;
    }
    try {
        DemoGameServer server(options->port, [&out](const std::string& line) { out << line << std::endl; });
        // Signals arrive as ordinary handlers on the loop, so Stop runs on the thread inside Run
        // and not in signal context. Declared after the server so that it is destroyed first, as
        // it uses the server's io_context.
        asio::signal_set signals(server.Context(), SIGINT, SIGTERM);
        signals.async_wait([&server](const std::error_code& ec, int) {
            if (!ec) server.Stop();
        });
        out << "demo_game_server listening on " << kLoopbackAddress << ":" << server.Port() << std::endl;
        server.Run();
        out << "demo_game_server stopped" << std::endl;
    } catch (const std::exception& e) {
        err << "demo_game_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

} // namespace demo_game_server
