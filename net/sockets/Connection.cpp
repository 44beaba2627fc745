#include "net/sockets/Connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace Net::Sockets {
namespace {
constexpr int kWritePollMilliseconds = 20; // how often a blocked write looks whether the link was closed
}

Connection::Connection(std::shared_ptr<asio::io_context> io)
    : m_io(std::move(io)), m_strand(asio::make_strand(*m_io)), m_socket(m_strand) {}

bool Connection::Write(const uint8_t* data, size_t size, std::error_code& error) {
    std::lock_guard lock(m_writeMutex);
    if (m_closed.load() || !m_socket.is_open()) {
        error = asio::error::not_connected;
        return false;
    }
    const int fd = m_socket.native_handle();
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The socket is non-blocking for the IO threads: wait for room, but notice a close.
            if (m_closed.load()) {
                error = asio::error::operation_aborted;
                return false;
            }
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, kWritePollMilliseconds);
            continue;
        }
        error = std::error_code(n < 0 ? errno : EPIPE, std::system_category());
        return false;
    }
    return true;
}

void Connection::Close() {
    if (m_closed.exchange(true)) return;
    // A write in progress sees the flag within one poll interval and lets go of the lock.
    std::lock_guard lock(m_writeMutex);
    auto self = shared_from_this();
    asio::post(m_strand, [self] {
        std::error_code ec;
        self->m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        self->m_socket.close(ec);
    });
}

} // namespace Net::Sockets
