#pragma once
// Cuts a token's received bytes into frames (IO threads) and queues every
// socket event for the main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "net/ThreadSafedQueue.h"
#include "net/sockets/AsyncUserToken.h"
#include "net/sockets/NetworkEventArgs.h"

namespace Net::Sockets {

class MessageProcessor {
public:
    static constexpr size_t MESSAGE_CONTENT_LENGTH_SIZE = 4; // size of the length prefix

    virtual ~MessageProcessor() = default;

    // Takes `count` received bytes and queues a Receive event for every whole frame, in order. False on a
    // framing error: a negative length, or a frame (prefix and payload) larger than RECEIVE_BUFFER_MAX_SIZE,
    // refused as soon as its prefix is read. Bytes of a frame whose prefix has arrived go straight into its
    // message (the token's PendingMessage); only what precedes a whole prefix waits in the accumulator.
    virtual bool ReceiveMessage(const std::shared_ptr<AsyncUserToken>& token, const uint8_t* data, size_t count);
    // Where the rest of the token's open frame goes, for a receive straight into it; empty when no frame is open.
    static std::span<uint8_t> PendingSpace(const AsyncUserToken& token);
    // `count` bytes were received straight into PendingSpace(token): queues the frame once it is whole.
    // A subclass that overrides ReceiveMessage does not see these bytes.
    void ReceivedInPlace(const std::shared_ptr<AsyncUserToken>& token, size_t count);

    // Any thread; a null event is refused with std::invalid_argument.
    void EnqueueEvent(NetworkEventPtr args) {
        m_catchedEvents.Enqueue(std::move(args));
        m_queued.fetch_add(1, std::memory_order_release);
    }
    // One consumer thread (the main thread): takes the oldest event; false when none is queued. An empty
    // queue is seen without its lock, so a pump that polls often never holds up the threads that fill it.
    bool TryDequeueEvent(NetworkEventPtr& args) {
        if (m_queued.load(std::memory_order_acquire) == 0) return false;
        if (!m_catchedEvents.TryDequeue(args)) return false;
        m_queued.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }
    size_t CatchedEventCounts() const { return m_catchedEvents.Count(); }

private:
    // Copies what `data` holds of the open frame into it (queuing it once whole); answers the bytes taken.
    size_t FillPendingFrame(const std::shared_ptr<AsyncUserToken>& token, const uint8_t* data, size_t count);
    void QueueReceive(const std::shared_ptr<AsyncUserToken>& token, std::shared_ptr<RawMessage> message);

    ThreadSafedQueue<NetworkEventPtr> m_catchedEvents;
    std::atomic<size_t> m_queued{0}; // events enqueued and not yet taken
};

} // namespace Net::Sockets
