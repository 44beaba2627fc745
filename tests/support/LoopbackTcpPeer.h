#pragma once
// A TCP peer on 127.0.0.1 (port 0) for the socket client's and the session's tests: it records every byte it
// receives, and can echo them, greet each connection with fixed bytes, close each connection at once, and
// send to or close its connections on demand. It runs on its own thread until destroyed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "net/Protocol.h"

namespace test_support {

// The bytes of one frame of `payload` as the link carries it.
inline std::vector<uint8_t> Frame(const std::string& payload) {
    return PB::Protocol::SerializeWithLength(0, std::vector<uint8_t>(payload.begin(), payload.end()));
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct PeerOptions {
    bool echo = false;             // send back every byte received
    std::vector<uint8_t> greeting; // sent to every connection once accepted
    bool closeAtOnce = false;      // close every connection as soon as it is accepted
};

inline PeerOptions Echoing() {
    PeerOptions options;
    options.echo = true;
    return options;
}

inline PeerOptions Greeting(std::vector<uint8_t> bytes) {
    PeerOptions options;
    options.greeting = std::move(bytes);
    return options;
}

inline PeerOptions ClosingAtOnce() {
    PeerOptions options;
    options.closeAtOnce = true;
    return options;
}

class LoopbackTcpPeer {
public:
    using Options = PeerOptions;

    LoopbackTcpPeer() : LoopbackTcpPeer(PeerOptions()) {}
    explicit LoopbackTcpPeer(Options options)
        : m_options(std::move(options)),
          m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~LoopbackTcpPeer() {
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
    LoopbackTcpPeer(const LoopbackTcpPeer&) = delete;
    LoopbackTcpPeer& operator=(const LoopbackTcpPeer&) = delete;

    int Port() const { return m_port; }
    int Accepted() const { return m_accepted.load(); }
    // Every byte received so far, over all connections, in arrival order.
    std::vector<uint8_t> Received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Writes `bytes` to every open connection.
    void SendToAll(std::vector<uint8_t> bytes) {
        auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
        asio::post(m_io, [this, shared] {
            for (auto& s : m_sockets) {
                if (s->is_open()) asio::async_write(*s, asio::buffer(*shared), [shared](auto, auto) {});
            }
        });
    }
    // Closes every open connection, as a server that goes away does.
    void CloseConnections() {
        asio::post(m_io, [this] {
            std::error_code ec;
            for (auto& s : m_sockets) {
                s->shutdown(asio::ip::tcp::socket::shutdown_both, ec);
                s->close(ec);
            }
        });
    }

private:
    void Accept() {
        m_acceptor.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            auto s = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
            m_sockets.push_back(s);
            ++m_accepted;
            if (m_options.closeAtOnce) {
                std::error_code ignored;
                s->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                s->close(ignored);
                Accept();
                return;
            }
            if (!m_options.greeting.empty()) {
                std::error_code ignored;
                asio::write(*s, asio::buffer(m_options.greeting), ignored);
            }
            Read(s);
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
            if (m_options.echo) {
                auto copy =
                    std::make_shared<std::vector<uint8_t>>(buffer->begin(), buffer->begin() + static_cast<long>(n));
                asio::async_write(*s, asio::buffer(*copy), [copy](auto, auto) {});
            }
            Read(s);
        });
    }

    Options m_options;
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()};
    asio::ip::tcp::acceptor m_acceptor;
    int m_port = m_acceptor.local_endpoint().port();
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> m_sockets; // IO thread only
    std::thread m_thread;
    std::atomic<int> m_accepted{0};
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_received;
};

// A port with nothing listening on it.
inline int ClosedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

} // namespace test_support
