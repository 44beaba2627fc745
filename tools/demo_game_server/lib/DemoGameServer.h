#pragma once
// The demo game server: the framed protocol of the game-server link on 127.0.0.1 (every message a 4-byte
// signed big-endian payload length, then the payload). It sends every frame it receives back unchanged; a
// frame whose payload is "bye" is echoed and then the connection is closed, so a client sees the link go
// away. A length below 0 or above 10485760 closes the connection.

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>

namespace demo_game_server {

inline constexpr const char* kLoopbackAddress = "127.0.0.1"; // the only address it listens on
inline constexpr int kDefaultPort = 19090;                   // used when --port is not given
inline constexpr int32_t kMaxPayloadLength = 10485760;       // largest payload length accepted (10 MiB)
inline constexpr const char* kClosePayload = "bye";          // echoed, then the connection is closed

class DemoGameServer {
public:
    using LogSink = std::function<void(const std::string& line)>; // called on the server's thread

    // Listens on 127.0.0.1:`port` (0: a free port the system picks). Throws std::system_error when the
    // port cannot be bound.
    explicit DemoGameServer(int port, LogSink log = {});
    // Stop().
    ~DemoGameServer();
    DemoGameServer(const DemoGameServer&) = delete;
    DemoGameServer& operator=(const DemoGameServer&) = delete;

    // The port it listens on.
    int Port() const { return m_port; }
    // Serves on a thread of its own until Stop.
    void Start();
    // Serves on the calling thread until Stop (from another thread or a signal handler set up by the caller).
    void Run();
    // Closes the listener and every connection and ends the serving thread; safe to repeat, any thread.
    void Stop();

    int ConnectionsAccepted() const { return m_accepted.load(); }
    int FramesEchoed() const { return m_echoed.load(); }
    asio::io_context& Context() { return m_io; }

private:
    class Connection;

    void Accept();
    void Log(const std::string& line) const;
    void Forget(const Connection* connection);

    LogSink m_log;
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    asio::ip::tcp::acceptor m_acceptor;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_stopMutex;
    bool m_stopped = false;
    std::vector<std::shared_ptr<Connection>> m_connections; // server thread only
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_echoed{0};
};

// The command line: "--help", "--port N" (0: pick a free one).
struct Options {
    bool help = false;
    int port = kDefaultPort;
};

// The options, or none with `error` set.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);
// The text of --help.
std::string Usage();
// The program: parses `args` (without the program name), prints the usage or an error, or listens, prints
// "demo_game_server listening on 127.0.0.1:<port>" and serves until SIGINT or SIGTERM. Returns the exit code.
int RunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace demo_game_server
