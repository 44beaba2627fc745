// Echo round trips through GameClient beside a plain blocking-socket client
// doing the same, both against one loopback echo server in this process.
// The machine's load moves both a lot: compare them in one run, e.g. with
// --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true.

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "engine/console/Debug.h"
#include "net/Protocol.h"
#include "net/sockets/ClientNode.h"

namespace {

// Echoes every byte back, one connection at a time on its own thread.
class EchoServer {
public:
    EchoServer() : m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~EchoServer() {
        m_io.stop();
        m_thread.join();
    }
    int Port() const { return m_acceptor.local_endpoint().port(); }

private:
    void Accept() {
        m_acceptor.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            socket.set_option(asio::ip::tcp::no_delay(true));
            Echo(std::make_shared<asio::ip::tcp::socket>(std::move(socket)),
                 std::make_shared<std::vector<uint8_t>>(1 << 16));
            Accept();
        });
    }
    void Echo(std::shared_ptr<asio::ip::tcp::socket> s, std::shared_ptr<std::vector<uint8_t>> buf) {
        s->async_read_some(asio::buffer(*buf), [this, s, buf](const std::error_code& ec, size_t n) {
            if (ec) return;
            asio::async_write(*s, asio::buffer(buf->data(), n), [this, s, buf](const std::error_code& wec, size_t) {
                if (!wec) Echo(s, buf);
            });
        });
    }
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
};

EchoServer& Server() {
    static EchoServer server;
    return server;
}

void RoundTripsGameClient(benchmark::State& state) {
    engine::Debug::SetSinkQuiet(true);
    const size_t payload = static_cast<size_t>(state.range(0));
    Net::Sockets::GameClient client("127.0.0.1", Server().Port(), 10);
    size_t received = 0;
    bool connected = false;
    client.OnGameSessionStateChangedEvent.Add(
        [&](GameSessionState s) { connected = s == GameSessionState::CONNECTED; });
    client.OnReceiveMessageEvent.Add([&](auto&, const auto& args) { received += args.Message->Data.size(); });
    client.Init();
    client.Start();
    while (!connected)
        client.Update();
    const auto frame =
        std::make_shared<std::vector<uint8_t>>(PB::Protocol::SerializeWithLength(1, std::vector<uint8_t>(payload, 1)));
    for (auto _ : state) {
        const size_t before = received;
        client.Send(frame);
        while (received - before < payload || (payload == 0 && received == before))
            client.Update();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload));
    client.Close();
}

void RoundTripsBlockingSocket(benchmark::State& state) {
    const size_t payload = static_cast<size_t>(state.range(0));
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(Server().Port())));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const auto frame = PB::Protocol::SerializeWithLength(1, std::vector<uint8_t>(payload, 1));
    std::vector<uint8_t> reply(frame.size());
    for (auto _ : state) {
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload));
}

// Not a target: the plain blocking socket again, but each frame is written by a second thread woken through a
// condition variable, as GameClient's send thread is. What this loses against the plain client is the cost of
// that hand-off alone (the wake-up, and a write from a thread that was asleep), which GameClient cannot avoid.
void RoundTripsBlockingSocketSendThread(benchmark::State& state) {
    const size_t payload = static_cast<size_t>(state.range(0));
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(Server().Port())));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const auto frame = PB::Protocol::SerializeWithLength(1, std::vector<uint8_t>(payload, 1));
    std::vector<uint8_t> reply(frame.size());
    std::mutex mutex;
    std::condition_variable wake;
    int queued = 0;
    bool stop = false;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return queued > 0 || stop; });
            if (stop) return;
            --queued;
            lock.unlock();
            asio::write(socket, asio::buffer(frame));
            lock.lock();
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            ++queued;
        }
        wake.notify_one();
        asio::read(socket, asio::buffer(reply));
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_one();
    writer.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload));
}

BENCHMARK(RoundTripsGameClient)->Arg(64)->Arg(1 << 20)->UseRealTime();
BENCHMARK(RoundTripsBlockingSocket)->Arg(64)->Arg(1 << 20)->UseRealTime();
BENCHMARK(RoundTripsBlockingSocketSendThread)->Arg(64)->Arg(1 << 20)->UseRealTime();

} // namespace
