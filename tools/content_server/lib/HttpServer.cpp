/*
 * A small blocking HTTP/1.x server bound to the loopback address, with one thread per connection.
 * Start binds the socket, opens a wake pipe and launches the accept thread, which hands each new
 * socket to a thread running Serve. Serve collects bytes until a request is complete, parses it
 * and calls the handler with a ResponseWriter; requests it cannot take go to Refuse, which answers
 * and ends the connection. Handlers for different connections can run at the same time. The
 * connection list is shared under m_connectionsMutex, and Stop joins the accept thread before it
 * ends the connections, so the list no longer grows by then.
 */
#include "tools/content_server/lib/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace content_server {

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;       // one recv
constexpr int kReapIntervalMs = 1000;                    // the accept loop looks for ended connections this often
constexpr int kLingerMs = 500;                           // a refused request's remaining bytes are dropped this long
constexpr std::size_t kMaxLingerBytes = 4 * 1024 * 1024; // ... or until this many have been dropped
constexpr const char* kHeaderEnd = "\r\n\r\n";
constexpr std::size_t kHeaderEndLength = 4;

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes above
// 0x7F would be with a signed char.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Strips spaces and tabs only. The result is a view into the caller's bytes, so it must not
// outlive them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Holds for method and header names. A space is not in the set, so "Host :" fails here, as does an
// empty name.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// send may take only part of the data, so the loop advances until nothing is left. MSG_NOSIGNAL
// turns a vanished peer into an error return; without it, SIGPIPE would by default end the whole
// process.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Appends what arrives next; false when the peer closed, the connection failed or stayed quiet too long.
bool ReadMore(int fd, std::string& buffer) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, kIdleTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        break;
    }
    char chunk[kReadChunkBytes];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the peer has closed its sending side; like an error, it ends the reading.
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

// Parses the request line and header lines (without the blank line); false for anything malformed.
bool ParseHead(std::string_view head, HttpRequest& request) {
    // With no header lines there is no line break: lineEnd is npos, the whole head is the request
    // line and the loop below does not run.
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving the target "/a" and the version from
    // 7 on. An extra space ends up in the version, or makes the target empty, and is rejected
    // below.
    const std::size_t secondSpace = line.find(' ', firstSpace == std::string_view::npos ? 0 : firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) return false;
    request.method = std::string(line.substr(0, firstSpace));
    request.target = std::string(line.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    request.version = std::string(line.substr(secondSpace + 1));
    if (!IsToken(request.method) || request.target.empty()) return false;
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0") return false;
    // Control characters, space and DEL are refused. Read as unsigned, bytes from 0x80 up pass and
    // are left to the handler.
    for (unsigned char c : request.target) {
        if (c <= ' ' || c == 0x7F) return false;
    }
    std::size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        std::size_t end = head.find("\r\n", at);
        // The last header line has no line break, because the caller cuts the head off before the
        // blank line. at then lands beyond the end and the loop stops.
        if (end == std::string_view::npos) end = head.size();
        const std::string_view field = head.substr(at, end - at);
        at = end + 2;
        const std::size_t colon = field.find(':');
        // No folded lines and no white space before the colon: both have been used to smuggle requests.
        if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) return false;
        const std::string_view value = Trim(field.substr(colon + 1));
        for (unsigned char c : value) {
            if ((c < ' ' && c != '\t') || c == 0x7F) return false;
        }
        // Names are stored in lower case so that Header can compare them exactly. Repeated headers
        // are kept in arrival order.
        request.headers.emplace_back(Lower(field.substr(0, colon)), std::string(value));
    }
    return true;
}

// from_chars takes no sign or leading blank for an unsigned value and reports overflow through ec.
// The end check refuses trailing text: "12a" stops at the "a" and gives none.
std::optional<std::uint64_t> ParseContentLength(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Answers and ends a request that is not read to its end. What the client still sends is read and dropped
// for a moment after the answer: closing with unread bytes would reset the connection, and the client
// could lose the answer.
void Refuse(int fd, int status) {
    // The descriptor is not closed here: it belongs to the Connection and is closed after this
    // thread has been joined.
    ResponseWriter writer(fd, false);
    writer.Write(status, "text/plain; charset=utf-8", std::string(ReasonPhrase(status)) + "\n", false);
    ::shutdown(fd, SHUT_WR);
    // One deadline covers the whole draining. The remaining time is worked out anew for each wait,
    // so after 200 ms the next poll lasts at most 300 ms, and a client that keeps trickling bytes
    // cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
    std::size_t drained = 0;
    char chunk[kReadChunkBytes];
    while (drained < kMaxLingerBytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        drained += static_cast<std::size_t>(got);
    }
}

} // namespace

// ---- [SECTION] requests and answers ------------------------------------------------------------------------

std::optional<std::string> HttpRequest::Header(std::string_view lowerName) const {
    // lowerName must already be in lower case. The first header of that name wins.
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return std::nullopt;
}

// HTTP/1.1 connections persist unless "close" is given; HTTP/1.0 ones end unless "keep-alive" is.
// The search is for a substring, so a list such as "keep-alive, foo" is recognised too.
bool HttpRequest::KeepAlive() const {
    const std::string connection = Lower(Header("connection").value_or(""));
    if (version == "HTTP/1.0") return connection.find("keep-alive") != std::string::npos;
    return connection.find("close") == std::string::npos;
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // Other codes still need some text, both for the status line and for Refuse's body: 418 gives
    // "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}

// contentLength is announced as given and not compared with what WriteBody sends later, so a
// caller can announce more than it delivers. On a connection that stays open the two must match,
// or the client takes the wrong bytes for the next answer.
bool ResponseWriter::WriteHead(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                               std::uint64_t contentLength, bool keepAlive) {
    m_headWritten = true;
    if (!keepAlive) m_close = true;
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonPhrase(status)) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return SendAll(m_fd, head.data(), head.size());
}

bool ResponseWriter::WriteBody(std::string_view bytes) {
    // For a body that must not be sent this still reports success; the head has already announced
    // the length the body would have had.
    if (m_headOnly || bytes.empty()) return true;
    return SendAll(m_fd, bytes.data(), bytes.size());
}

bool ResponseWriter::Write(int status, std::string_view contentType, std::string_view body, bool keepAlive,
                           std::vector<std::pair<std::string, std::string>> extraHeaders) {
    // The header list is taken by value, so Content-Type can be put in front without changing the
    // caller's copy.
    extraHeaders.insert(extraHeaders.begin(), {"Content-Type", std::string(contentType)});
    return WriteHead(status, extraHeaders, body.size(), keepAlive) && WriteBody(body);
}

// ---- [SECTION] the server -----------------------------------------------------------------------------------

HttpServer::HttpServer(Handler handler) : m_handler(std::move(handler)) {}

// The accept thread must be joined before its std::thread member is destroyed, or the program
// would terminate.
HttpServer::~HttpServer() { Stop(); }

// Members are set only after bind, listen and pipe2 have succeeded; an error before that closes
// what was opened, throws and leaves the server stopped, so Start can be called again.
void HttpServer::Start(int port) {
    if (m_running) throw std::logic_error("the HTTP server is already running");
    if (port < 0 || port > 65535) throw std::invalid_argument("port " + std::to_string(port) + " is out of range");
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on); // a restart may rebind at once
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, kLoopbackAddress, &address.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(),
                                std::string("cannot listen on ") + kLoopbackAddress + ":" + std::to_string(port));
    }
    // With port 0 the system picks the port, so the real one is read back for m_port.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Stop writes to this pipe to end the accept loop's poll at once instead of after its timeout.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(), "pipe");
    }
    m_listenFd = fd;
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    m_port = ntohs(address.sin_port);
    // Cleared before the thread starts, since AcceptLoop tests it first; a restart after Stop
    // would otherwise end immediately.
    m_stopping = false;
    m_running = true;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void HttpServer::Stop() {
    if (!m_running) return;
    // Set before the wake byte is written, so the woken loop finds it. Should the write fail, the
    // loop still notices after at most kReapIntervalMs.
    m_stopping = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &wake, 1);
    m_acceptThread.join();
    ::close(m_listenFd);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
    m_listenFd = m_wakeRead = m_wakeWrite = -1;
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(m_connectionsMutex);
        connections.swap(m_connections);
    }
    // Shut down, not close: a connection's thread may still be inside recv or send on its descriptor, which
    // must stay valid (and not be reused) until that thread has been joined.
    for (auto& c : connections)
        ::shutdown(c->fd, SHUT_RDWR);
    // All sockets are shut down before the first join, so the threads wind down together. A join
    // still waits for a running handler to return, so whatever holds a handler must be released
    // before or during Stop.
    for (auto& c : connections) {
        c->thread.join();
        ::close(c->fd);
    }
    m_running = false;
}

void HttpServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        const int ready = ::poll(fds, 2, kReapIntervalMs);
        ReapFinished();
        // The wake byte is never read; going round again is enough, because m_stopping is already
        // set.
        if (ready <= 0 || (fds[1].revents & POLLIN)) continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Head and body go out in separate sends. Without TCP_NODELAY a small body could wait for
        // the client to acknowledge the head.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ++m_accepted;
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // The reference outlives the move below: only the pointer moves into the list, and the
        // Connection is destroyed after its thread has been joined.
        Connection& c = *connection;
        std::lock_guard lock(m_connectionsMutex);
        m_connections.push_back(std::move(connection));
        c.thread = std::thread([this, &c] {
            Serve(c);
            // The peer sees the end now; the descriptor itself is closed when the thread is joined.
            ::shutdown(c.fd, SHUT_RDWR);
            // Set last, so that ReapFinished joins a thread that has nothing left to do and the
            // accept loop is not held up.
            c.finished = true;
        });
    }
}

void HttpServer::ReapFinished() {
    std::list<std::unique_ptr<Connection>> ended;
    {
        std::lock_guard lock(m_connectionsMutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // Taken before the splice, which moves the node into ended; stepping on from it
            // afterwards would walk the wrong list. The joins below run without the lock.
            auto next = std::next(it);
            if ((*it)->finished) ended.splice(ended.end(), m_connections, it);
            it = next;
        }
    }
    for (auto& c : ended) {
        c->thread.join();
        ::close(c->fd);
    }
}

void HttpServer::Serve(Connection& connection) {
    const int fd = connection.fd;
    // Kept across requests, because one read may also bring the start of the next request.
    std::string buffer;
    while (!m_stopping) {
        std::size_t headEnd;
        while ((headEnd = buffer.find(kHeaderEnd)) == std::string::npos) {
            if (buffer.size() > kMaxHeaderBytes) return Refuse(fd, 431);
            if (!ReadMore(fd, buffer)) return;
        }
        // The check in the loop covers a head whose end has not arrived; this one covers an
        // oversized head whose end came with the last read.
        if (headEnd > kMaxHeaderBytes) return Refuse(fd, 431);
        HttpRequest request;
        if (!ParseHead(std::string_view(buffer).substr(0, headEnd), request)) return Refuse(fd, 400);
        // Only Content-Length framing: a request that announces another one is not read at all.
        if (request.Header("transfer-encoding")) return Refuse(fd, 501);
        std::uint64_t bodyLength = 0;
        if (const auto text = request.Header("content-length")) {
            const auto parsed = ParseContentLength(*text);
            if (!parsed) return Refuse(fd, 400);
            bodyLength = *parsed;
        }
        // Tested before the length is added to bodyStart, so a huge Content-Length cannot wrap the
        // sum, and before any of the body is awaited.
        if (bodyLength > kMaxBodyBytes) return Refuse(fd, 413);
        const std::size_t bodyStart = headEnd + kHeaderEndLength;
        // Such a client holds its body back until it gets the interim answer. If the whole body is
        // already here, none is sent.
        if (bodyLength > 0 && buffer.size() < bodyStart + bodyLength &&
            Lower(request.Header("expect").value_or("")) == "100-continue") {
            const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
            if (!SendAll(fd, interim.data(), interim.size())) return;
        }
        while (buffer.size() < bodyStart + bodyLength) {
            if (!ReadMore(fd, buffer)) return;
        }
        request.body = buffer.substr(bodyStart, bodyLength);
        // Drops exactly this request. With a 40-byte head, 4 bytes of blank line and a 10-byte
        // body, 54 bytes go; of 60 buffered, 6 stay for the next round.
        buffer.erase(0, bodyStart + bodyLength);

        ResponseWriter writer(fd, request.method == "HEAD");
        m_handler(request, writer);
        // A handler that wrote nothing would leave the client waiting, so it gets a 500 and the
        // connection ends.
        if (!writer.Answered()) writer.Write(500, "text/plain; charset=utf-8", "no answer\n", false);
        // Either side can end the connection: the writer through its answer, or the client through
        // its version and Connection header.
        if (writer.ClosesAfter() || !request.KeepAlive()) return;
    }
}

} // namespace content_server
