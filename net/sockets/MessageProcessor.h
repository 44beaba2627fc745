#pragma once
// Cuts a token's received bytes into frames (IO threads) and queues every
// socket event for the main thread.

#include <cstdint>
#include <memory>

#include "net/ThreadSafedQueue.h"
#include "net/sockets/AsyncUserToken.h"
#include "net/sockets/NetworkEventArgs.h"

namespace Net::Sockets {

class MessageProcessor {
public:
    static constexpr size_t MESSAGE_CONTENT_LENGTH_SIZE = 4; // size of the length prefix

    virtual ~MessageProcessor() = default;

    // Appends `count` received bytes to the token's accumulator and queues a Receive event for every
    // whole frame, in order. False on a framing error: a negative length, or a frame (prefix and payload)
    // larger than RECEIVE_BUFFER_MAX_SIZE, refused as soon as its prefix is read.
    virtual bool ReceiveMessage(const std::shared_ptr<AsyncUserToken>& token, const uint8_t* data, size_t count);

    void EnqueueEvent(NetworkEventPtr args) { m_catchedEvents.Enqueue(std::move(args)); }
    bool TryDequeueEvent(NetworkEventPtr& args) { return m_catchedEvents.TryDequeue(args); }
    size_t CatchedEventCounts() const { return m_catchedEvents.Count(); }

private:
    ThreadSafedQueue<NetworkEventPtr> m_catchedEvents;
};

} // namespace Net::Sockets
