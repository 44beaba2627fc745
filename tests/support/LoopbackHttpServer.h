#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port 0, chosen by the system) for network tests. Each connection
// carries one request and is closed after the answer. Handlers run on the server's threads; a handler may
// hold its answer with WaitWhileHeld() until the test calls Release() or the server is destroyed.
//
//   test_support::LoopbackHttpServer server;
//   server.Handle("GET", "/hello", [](const auto& request) { return test_support::HttpAnswer{200, "hi"}; });
//   server.Start();   // then fetch server.Url("/hello")

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct HttpRequestSeen {
    std::string method, path, body;
    std::map<std::string, std::string> headers; // names in lower case
    std::string Header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpAnswer {
    HttpAnswer() = default;
    HttpAnswer(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {})
        : status(status), body(std::move(body)), headers(std::move(headers)) {}

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // When >= 0: send this many body bytes, wait while the server is held, then send the rest.
    long holdAfterBytes = -1;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequestSeen&)>;

    LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    // Releases held handlers, closes every connection and joins the threads.
    ~LoopbackHttpServer();

    // Adds a handler before Start; unknown paths get 404 "Not Found".
    void Handle(std::string method, std::string path, Handler handler);
    // Listens on 127.0.0.1 with a port the system picks, and serves on a thread.
    void Start();
    int port() const { return m_port; }
    std::string Url(const std::string& path) const;

    // Handlers that call WaitWhileHeld (and held answers) block from now until Release.
    void Hold();
    void Release();
    // Blocks the calling handler while the server is held; returns at once otherwise.
    void WaitWhileHeld();
    // Handlers waiting in WaitWhileHeld or in a held answer right now.
    int HeldCount() const { return m_heldCount.load(); }
    // Requests answered or being answered so far.
    int RequestCount() const { return m_requestCount.load(); }

private:
    void AcceptLoop();
    void Serve(int socket);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::map<std::pair<std::string, std::string>, Handler> m_handlers;
    std::thread m_acceptThread;
    std::mutex m_mutex; // guards the lists below and the hold flag
    std::condition_variable m_heldChanged;
    bool m_held = false;
    std::vector<std::thread> m_connections;
    std::vector<int> m_openSockets;
    std::atomic<int> m_heldCount{0};
    std::atomic<int> m_requestCount{0};
};

} // namespace test_support
