#pragma once
// Per-connection receive state: the socket and the reassembly accumulator.

#include <chrono>
#include <memory>

#include "net/DynamicBufferManager.h"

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

    void Reset() {
        Socket.reset();
        ActiveDateTime = std::chrono::system_clock::time_point::max();
        ReceiveBuffer.Reset();
    }
};

} // namespace Net::Sockets
