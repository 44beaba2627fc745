#pragma once
// A small HTTP/1.1 server on 127.0.0.1 over POSIX sockets: one thread accepts, one thread per connection
// reads requests (persistent connections, bodies by Content-Length only) and hands each to a handler that
// writes the answer through a ResponseWriter. The content server builds its routes and faults on it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace content_server {

inline constexpr const char* kLoopbackAddress = "127.0.0.1"; // the only address it listens on
inline constexpr std::size_t kMaxHeaderBytes = 64 * 1024;    // request line and headers; more is refused (431)
inline constexpr std::size_t kMaxBodyBytes = 1024 * 1024;    // request body; more is refused (413)
inline constexpr int kIdleTimeoutMs = 30 * 1000;             // a connection quiet this long is closed

// One request as it arrived.
struct HttpRequest {
    std::string method;                                       // "GET", "HEAD", "POST", ...
    std::string target;                                       // the request target exactly as sent
    std::string version;                                      // "HTTP/1.1" or "HTTP/1.0"
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case, values trimmed
    std::string body;

    // First header of that (lower-case) name, or none.
    std::optional<std::string> Header(std::string_view lowerName) const;
    // True when the connection stays open after the answer (HTTP/1.1 unless "close"; 1.0 only with "keep-alive").
    bool KeepAlive() const;
};

// The reason phrase of a status code ("OK", "Not Found", ...); "Status" for codes it does not know.
std::string_view ReasonPhrase(int status);

// Writes one answer on a connection; used by a handler on the connection's thread.
class ResponseWriter {
public:
    ResponseWriter(int fd, bool headOnly) : m_fd(fd), m_headOnly(headOnly) {}

    // Sends the status line and headers, with "Content-Length: contentLength" and "Connection: keep-alive" or
    // "close" added. False when the peer is gone.
    bool WriteHead(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                   std::uint64_t contentLength, bool keepAlive);
    // Sends body bytes (nothing for a HEAD request). False when the peer is gone.
    bool WriteBody(std::string_view bytes);
    // Head and whole body in one go; the common case.
    bool Write(int status, std::string_view contentType, std::string_view body, bool keepAlive,
               std::vector<std::pair<std::string, std::string>> extraHeaders = {});
    // Ends the connection after this answer whatever was announced (a cut-off transfer).
    void CloseAfter() { m_close = true; }
    // Gives up on this answer: nothing more is sent and the connection is closed.
    void Abandon() { m_close = m_abandoned = true; }
    bool ClosesAfter() const { return m_close; }
    // True once an answer was started or abandoned.
    bool Answered() const { return m_headWritten || m_abandoned; }

private:
    int m_fd;
    bool m_headOnly;
    bool m_close = false;
    bool m_headWritten = false;
    bool m_abandoned = false;
};

class HttpServer {
public:
    // Runs on a connection's thread; writes exactly one answer or abandons it (unanswered: 500).
    using Handler = std::function<void(const HttpRequest& request, ResponseWriter& response)>;

    explicit HttpServer(Handler handler);
    // Stop().
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: a free port the system picks) and serves on threads of its own.
    // Throws std::system_error naming the port when it cannot be bound, std::logic_error when running.
    // A stopped server may be started again (on the same port, too).
    void Start(int port);
    // Closes the listener and every connection and joins every thread; safe to repeat. Handlers that wait
    // must watch Stopping().
    void Stop();
    bool Running() const { return m_running; }
    bool Stopping() const { return m_stopping.load(); }
    // The port it listens on; 0 before Start.
    int Port() const { return m_port; }
    // Connections accepted since construction.
    int ConnectionsAccepted() const { return m_accepted.load(); }

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void AcceptLoop();
    void Serve(Connection& connection);
    void ReapFinished();

    Handler m_handler;
    bool m_running = false;
    std::atomic<bool> m_stopping{false};
    int m_listenFd = -1;
    int m_wakeRead = -1, m_wakeWrite = -1; // a pipe that ends the accept loop's wait
    int m_port = 0;
    std::thread m_acceptThread;
    std::mutex m_connectionsMutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::atomic<int> m_accepted{0};
};

} // namespace content_server
