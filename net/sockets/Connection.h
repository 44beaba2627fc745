#pragma once
// The socket of one connection, shared by the IO threads (connect, receive,
// close on a strand), the send thread (blocking writes) and the main thread.
// Shutdown and close happen once and never while a write is in progress.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>

#include <asio.hpp>

namespace Net::Sockets {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Keeps `io` alive: a connection may outlive its client (events, session state), and its
    // strand and socket need their io_context until they are gone.
    explicit Connection(std::shared_ptr<asio::io_context> io);

    asio::ip::tcp::socket& Socket() { return m_socket; }
    asio::strand<asio::io_context::executor_type>& Strand() { return m_strand; }
    bool IsClosed() const { return m_closed.load(); }

    // Writes the whole buffer, blocking; false with `error` set when the write failed or the
    // connection closed meanwhile.
    bool Write(const uint8_t* data, size_t size, std::error_code& error);
    // Shuts both directions down and closes the socket, once; cancels a pending connect or receive.
    void Close();
    // True the first time only: lets one loss of the link report one Disconnect.
    bool MarkDisconnectReported() { return !m_disconnectReported.exchange(true); }

private:
    std::shared_ptr<asio::io_context> m_io; // first: destroyed last
    asio::strand<asio::io_context::executor_type> m_strand;
    asio::ip::tcp::socket m_socket;
    std::mutex m_writeMutex;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_disconnectReported{false};
};

} // namespace Net::Sockets
