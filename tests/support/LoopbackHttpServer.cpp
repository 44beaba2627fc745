/*
 * Serves HTTP requests with one accept thread and one more thread per connection. Start opens the
 * listening socket and launches AcceptLoop, which records each client socket and passes it to
 * Serve; Serve reads the request, runs the matching handler and sends its answer, with a pause in
 * the body if asked. The handler map is read without a lock, so it must be filled before Start.
 * Client sockets stay open until the destructor, which stops the threads before it closes them.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace test_support {

namespace {
constexpr int kPollMilliseconds = 50; // accept loop's check of the stop flag
constexpr size_t kReadChunk = 16384;
// Checked before a chunk is appended, so the buffer can pass this limit by one read: at most
// 1048576 + 16384 bytes.
constexpr size_t kMaxHeaderBytes = 1 << 20;

std::string Lower(std::string s) {
    // Taking the character as unsigned char matters: tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool SendAll(int socket, const char* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error return instead of a SIGPIPE that would end the test
        // process.
        ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer() = default;

LoopbackHttpServer::~LoopbackHttpServer() {
    // Must be set before Release, whose notify makes the waiting handlers test this flag again.
    m_stopping = true;
    Release();
    // Once the accept thread has ended, no socket or connection can be added behind the steps
    // below.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        for (int s : m_openSockets)
            ::shutdown(s, SHUT_RDWR);
        // The threads are moved out so that they are joined without the mutex, which a handler in
        // WaitWhileHeld needs to wake up. The shutdown above ends their blocked reads; closing
        // waits until no thread uses the sockets.
        connections.swap(m_connections);
    }
    for (auto& t : connections)
        t.join();
    for (int s : m_openSockets)
        ::close(s);
    if (m_listen >= 0) ::close(m_listen);
}

void LoopbackHttpServer::Handle(std::string method, std::string path, Handler handler) {
    m_handlers[{std::move(method), std::move(path)}] = std::move(handler);
}

void LoopbackHttpServer::Start() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0) throw std::runtime_error("LoopbackHttpServer: socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, SOMAXCONN) != 0)
        throw std::runtime_error("LoopbackHttpServer: bind or listen failed");
    // The system chose the port during bind, so it is read back here; Url is useful only after
    // this.
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::Hold() {
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void LoopbackHttpServer::Release() {
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_heldChanged.notify_all();
}

void LoopbackHttpServer::WaitWhileHeld() {
    std::unique_lock lock(m_mutex);
    ++m_heldCount;
    m_heldChanged.wait(lock, [this] { return !m_held || m_stopping; });
    --m_heldCount;
}

void LoopbackHttpServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd fd{m_listen, POLLIN, 0};
        // A timeout or an error leads back to the check of m_stopping, so the destructor waits
        // about 50 ms at most for an idle loop.
        if (::poll(&fd, 1, kPollMilliseconds) <= 0) continue;
        int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard lock(m_mutex);
        // Recorded under the same lock as its thread, so the destructor finds both or neither.
        m_openSockets.push_back(client);
        m_connections.emplace_back([this, client] { Serve(client); });
    }
}

void LoopbackHttpServer::Serve(int socket) {
    std::string buffer;
    char chunk[kReadChunk];
    size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0 || buffer.size() > kMaxHeaderBytes) return;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    HttpRequestSeen request;
    const std::string head = buffer.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' '), space2 = requestLine.rfind(' ');
    request.method = requestLine.substr(0, space1);
    // The path lies between the first and the last space: "GET /a?x=1 HTTP/1.1" has them at 3 and
    // 10, which gives 6 characters from 4, "/a?x=1". The handler sees the query, but the lookup
    // below uses "/a".
    request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line =
            head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        if (const size_t colon = line.find(':'); colon != std::string::npos)
            request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        lineEnd = next;
    }
    const size_t contentLength =
        request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    // The reads for the head may already have brought part of the body; the loop fetches only the
    // rest.
    request.body = buffer.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
        ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        request.body.append(chunk, static_cast<size_t>(n));
    }
    ++m_requestCount;

    HttpAnswer answer{404, "Not Found"};
    const std::string path = request.path.substr(0, request.path.find('?'));
    if (auto it = m_handlers.find({request.method, path}); it != m_handlers.end()) answer = it->second(request);

    std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(socket, out.data(), out.size())) return;
    // With a 10-byte body and holdAfterBytes 4, the client is told 10, gets 4, and gets the other
    // 6 after Release. A negative value sends the whole body here and leaves 0 bytes for the last
    // SendAll.
    size_t first = answer.body.size();
    if (answer.holdAfterBytes >= 0) first = std::min(first, static_cast<size_t>(answer.holdAfterBytes));
    if (!SendAll(socket, answer.body.data(), first)) return;
    if (answer.holdAfterBytes >= 0) WaitWhileHeld();
    if (m_stopping) return;
    SendAll(socket, answer.body.data() + first, answer.body.size() - first);
    ::shutdown(socket, SHUT_WR);
    // Let the client read to the end before the socket goes.
    while (::recv(socket, chunk, sizeof chunk, 0) > 0) {
    }
}

} // namespace test_support
