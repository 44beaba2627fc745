#pragma once
// Socket events and their records, queued from the IO and send threads to the main thread.

#include <cstdint>
#include <memory>
#include <vector>

namespace Net::Sockets {

class Connection;
class AsyncUserToken;

enum class NetworkEventType : int32_t {
    Unknown = 0,
    Accept = 1,
    Connect = 2,
    ConnectFailed = 3,
    Disconnect = 4,
    Receive = 5,
    Send = 6,
    Close = 7
};

struct RawMessage {
    std::vector<uint8_t> Data;
    RawMessage() = default;
    explicit RawMessage(std::vector<uint8_t> data) : Data(std::move(data)) {}
    // A fresh copy of `count` bytes of `source` from `offset`.
    RawMessage(const uint8_t* source, size_t offset, size_t count) : Data(source + offset, source + offset + count) {}
};

struct NetworkEventArgs {
    std::shared_ptr<AsyncUserToken> UserToken;
    std::shared_ptr<Connection> Socket;
    NetworkEventType Type = NetworkEventType::Unknown;
    std::shared_ptr<RawMessage> Message;

    NetworkEventArgs(NetworkEventType type, std::shared_ptr<AsyncUserToken> token, std::shared_ptr<RawMessage> message);
    // A Send event for `socket`.
    NetworkEventArgs(std::shared_ptr<Connection> socket, std::shared_ptr<RawMessage> message)
        : Socket(std::move(socket)), Type(NetworkEventType::Send), Message(std::move(message)) {}
};

using NetworkEventPtr = std::shared_ptr<NetworkEventArgs>;

} // namespace Net::Sockets
