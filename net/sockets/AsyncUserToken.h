#pragma once
// Per-connection receive state: the socket, the reassembly accumulator and the frame being received in place.

#include <chrono>
#include <memory>

#include "net/DynamicBufferManager.h"
#include "net/sockets/NetworkEventArgs.h"

namespace Net::Sockets {

class Connection;

class AsyncUserToken {
public:
    static constexpr size_t RECEIVE_BUFFER_SIZE = 5242880;      // initial accumulator capacity (5 MiB)
    static constexpr size_t RECEIVE_BUFFER_MAX_SIZE = 10485760; // most unconsumed bytes held (10 MiB)

    AsyncUserToken() : ReceiveBuffer(RECEIVE_BUFFER_SIZE) {}

    std::shared_ptr<Connection> Socket;
    std::chrono::system_clock::time_point ActiveDateTime = std::chrono::system_clock::time_point::max();
    DynamicBufferManager ReceiveBuffer;
    // A frame whose prefix has arrived but not all of its payload: the payload is gathered in its own message
    // (of the full length) so that the rest can be read straight into it. Null when no frame is open.
    std::shared_ptr<RawMessage> PendingMessage;
    size_t PendingBytes = 0; // payload bytes of PendingMessage received so far

    void Reset() {
        Socket.reset();
        ActiveDateTime = std::chrono::system_clock::time_point::max();
        ReceiveBuffer.Reset();
        PendingMessage.reset();
        PendingBytes = 0;
    }
};

} // namespace Net::Sockets
