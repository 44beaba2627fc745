/*
 * Checks how a byte stream is cut into frames and how the resulting events are queued. The helpers
 * build frames or bare prefixes, feed them through a token in pieces of a chosen size and drain
 * the queue afterwards. The token carries a partly read frame from one call to the next, so a
 * stream must stay with one token. Bytes enter either through ReceiveMessage or straight into the
 * open frame's buffer, and both routes must give the same payloads in the same order.
 */
#include "net/sockets/MessageProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/Protocol.h"

namespace {

using Net::Sockets::AsyncUserToken;
using Net::Sockets::MessageProcessor;
using Net::Sockets::NetworkEventPtr;
using Net::Sockets::NetworkEventType;

// The result is payloadSize + 4 bytes long: Frame(3) is 0, 0, 0, 3, 'x', 'x', 'x'.
std::vector<uint8_t> Frame(size_t payloadSize, uint8_t fill = 'x') {
    std::vector<uint8_t> payload(payloadSize, fill);
    return PB::Protocol::SerializeWithLength(1, payload);
}

// A prefix with no payload behind it can claim lengths that no real payload has, such as -5.
std::vector<uint8_t> Prefix(int32_t length) {
    std::vector<uint8_t> p(4);
    PB::Protocol::WriteLength(p.data(), length);
    return p;
}

// Sizes are kept in delivery order, and ok turns false at the first refused chunk.
struct Fed {
    bool ok = true;
    std::vector<size_t> payloadSizes;
};

// Feeds `stream` to a fresh token in chunks of `chunk` bytes; stops at the first framing error.
Fed Feed(const std::vector<uint8_t>& stream, size_t chunk) {
    MessageProcessor processor;
    auto token = std::make_shared<AsyncUserToken>();
    Fed fed;
    for (size_t at = 0; at < stream.size() && fed.ok; at += chunk) {
        // The last piece may be short: a stream of 1028 bytes in chunks of 64 gives 16 full calls
        // and one of 4 bytes.
        const size_t n = std::min(chunk, stream.size() - at);
        fed.ok = processor.ReceiveMessage(token, stream.data() + at, n);
    }
    NetworkEventPtr e;
    // Draining happens even after a refusal, so frames completed before the error still show in
    // the result.
    while (processor.TryDequeueEvent(e)) {
        EXPECT_EQ(e->Type, NetworkEventType::Receive);
        fed.payloadSizes.push_back(e->Message->Data.size());
    }
    return fed;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Protocol, FramesPayloadsWithABigEndianLength) {
    const std::vector<uint8_t> abc{'a', 'b', 'c'};
    // The first argument does not appear in the bytes: 7 here and 1 elsewhere give the same
    // layout.
    EXPECT_EQ(PB::Protocol::SerializeWithLength(7, abc), (std::vector<uint8_t>{0, 0, 0, 3, 'a', 'b', 'c'}));
    EXPECT_EQ(PB::Protocol::SerializeWithLength(7, std::vector<uint8_t>{}), (std::vector<uint8_t>{0, 0, 0, 0}));
    // A null payload is an error, while an empty one is a valid frame of four zero bytes.
    EXPECT_THROW(PB::Protocol::SerializeWithLength(7, nullptr), std::invalid_argument);
    EXPECT_EQ(PB::Protocol::ReadLength(Prefix(-1).data()), -1);
}

TEST(MessageProcessor, ReassemblesFramesWhateverTheChunking) {
    const auto stream = Concat({Frame(3), Frame(0), Frame(1000), Frame(0), Frame(5)});
    // Chunks of 1 to 3 bytes split the first prefix, 4 ends right after it, and the full size puts
    // all five frames in one call.
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{64}, stream.size()}) {
        const Fed fed = Feed(stream, chunk);
        EXPECT_TRUE(fed.ok) << chunk;
        EXPECT_EQ(fed.payloadSizes, (std::vector<size_t>{3, 0, 1000, 0, 5})) << "chunk " << chunk;
    }
}

TEST(MessageProcessor, AnEmptyFrameAtTheEndOfABurstIsDeliveredAtOnce) {
    // The stream is 6 + 4 = 10 bytes in one call. No later byte arrives to trigger the empty
    // frame, so its prefix alone must complete it.
    const Fed fed = Feed(Concat({Frame(2), Frame(0)}), 1000);
    EXPECT_EQ(fed.payloadSizes, (std::vector<size_t>{2, 0}));
}

TEST(MessageProcessor, LimitsAroundTenMebibytes) {
    // The limit counts the prefix as well: a payload of kMax - 4 fills it exactly, and kMax - 3
    // makes a frame of kMax + 1, which is refused.
    constexpr size_t kMax = AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE;
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        bool ok;
        std::vector<size_t> delivered;
    };
    const Case cases[] = {
        {"largest payload that fits", Frame(kMax - 4), true, {kMax - 4}},
        {"one byte more", Frame(kMax - 3), false, {}},
        {"length of exactly the limit", Frame(kMax), false, {}},
        {"prefix above the limit", Prefix(static_cast<int32_t>(kMax + 1)), false, {}},
        {"negative prefix", Prefix(-5), false, {}},
        // Other frames in the same read do not change whether a frame fits.
        {"largest after a small one", Concat({Frame(10), Frame(kMax - 4)}), true, {10, kMax - 4}},
        {"largest before a small one", Concat({Frame(kMax - 4), Frame(10)}), true, {kMax - 4, 10}},
    };
    for (const auto& c : cases) {
        // Each case runs once in pieces of at most 8192 bytes and once as a single read, so the
        // limit cannot depend on how the bytes arrive.
        for (size_t chunk : {size_t{8192}, c.stream.size()}) {
            const Fed fed = Feed(c.stream, chunk);
            EXPECT_EQ(fed.ok, c.ok) << c.name << " chunk " << chunk;
            EXPECT_EQ(fed.payloadSizes, c.delivered) << c.name << " chunk " << chunk;
        }
    }
}

TEST(MessageProcessor, ARefusedPrefixStopsAtOnceWithoutWaitingForItsPayload) {
    MessageProcessor processor;
    auto token = std::make_shared<AsyncUserToken>();
    const auto prefix = Prefix(static_cast<int32_t>(AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE + 1));
    // Only four bytes are given, so the refusal must come from the claimed length itself.
    EXPECT_FALSE(processor.ReceiveMessage(token, prefix.data(), prefix.size()));
    EXPECT_EQ(processor.CatchedEventCounts(), 0u);
}

TEST(MessageProcessor, EventsQueuedByAnotherThreadAreAllTakenInOrder) {
    MessageProcessor processor;
    constexpr uint32_t kEvents = 20000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < kEvents; ++i) {
            auto message = std::make_shared<Net::Sockets::RawMessage>(std::vector<uint8_t>(4));
            // The payload carries its own sequence number, written with the length helper: event
            // 258 is stored as 0, 0, 1, 2.
            PB::Protocol::WriteLength(message->Data.data(), static_cast<int32_t>(i));
            processor.EnqueueEvent(std::make_shared<Net::Sockets::NetworkEventArgs>(NetworkEventType::Receive, nullptr,
                                                                                    std::move(message)));
        }
    });
    uint32_t next = 0;
    NetworkEventPtr e;
    while (next < kEvents) {
        // An empty queue returns false at once, so this loop spins until the producer has added
        // more.
        if (!processor.TryDequeueEvent(e)) continue;
        const auto got = static_cast<uint32_t>(PB::Protocol::ReadLength(e->Message->Data.data()));
        if (got != next) {
            ADD_FAILURE() << "event " << got << " taken where " << next << " was due";
            // Leaving the loop instead of the test keeps the join below reachable; destroying a
            // joinable std::thread ends the process.
            break;
        }
        ++next;
    }
    producer.join();
    // After the join nobody adds events, so the empty queue and the zero count are final.
    EXPECT_FALSE(processor.TryDequeueEvent(e));
    EXPECT_EQ(processor.CatchedEventCounts(), 0u);
}

// A payload whose bytes differ from their neighbours, so a misplaced or repeated piece shows.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // The cast keeps the low eight bits: with seed 1 the bytes start 1, 32, 63, and index 9 gives
    // 280, stored as 24.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed);
    return bytes;
}

// Reads `stream` as the socket side does: the rest of an open frame straight into it when it has room for
// `chunk` bytes or more, everything else through ReceiveMessage.
std::vector<std::vector<uint8_t>> ReadLikeTheSocket(const std::vector<uint8_t>& stream, size_t chunk) {
    MessageProcessor processor;
    auto token = std::make_shared<AsyncUserToken>();
    size_t at = 0;
    while (at < stream.size()) {
        // The span is empty when no frame is open. As chunk is at least 1, such a read takes the
        // ReceiveMessage path.
        const std::span<uint8_t> space = MessageProcessor::PendingSpace(*token);
        if (space.size() >= chunk) {
            // The copy stops at the end of the open frame, so the next prefix is never written
            // into this payload.
            const size_t n = std::min(space.size(), stream.size() - at);
            std::copy_n(stream.begin() + static_cast<long>(at), n, space.begin());
            // The bytes are already in the buffer; this call counts them and closes the frame when
            // it is full, so it must follow the copy.
            processor.ReceivedInPlace(token, n);
            at += n;
            continue;
        }
        const size_t n = std::min(chunk, stream.size() - at);
        EXPECT_TRUE(processor.ReceiveMessage(token, stream.data() + at, n));
        at += n;
    }
    std::vector<std::vector<uint8_t>> payloads;
    NetworkEventPtr e;
    while (processor.TryDequeueEvent(e))
        payloads.push_back(e->Message->Data);
    return payloads;
}

TEST(MessageProcessor, FramesReadStraightIntoTheirMessageArriveWholeAndInOrder) {
    const std::vector<std::vector<uint8_t>> payloads{Pattern(100000, 1), Pattern(0, 0), Pattern(7, 2),
                                                     Pattern(300000, 3), Pattern(5000, 4)};
    std::vector<uint8_t> stream;
    for (const auto& p : payloads) {
        const auto frame = PB::Protocol::SerializeWithLength(1, p);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Large chunks mix both routes. With 65536, the first frame of 100004 bytes has 34468 left
    // after one read, too few for a direct copy, so the next read crosses into the following
    // frames.
    for (size_t chunk : {size_t{3}, size_t{4096}, size_t{8192}, size_t{65536}}) {
        EXPECT_EQ(ReadLikeTheSocket(stream, chunk), payloads) << "chunk " << chunk;
    }
}

TEST(MessageProcessor, AnOpenFrameTakesOnlyItsOwnBytes) {
    MessageProcessor processor;
    auto token = std::make_shared<AsyncUserToken>();
    const auto big = PB::Protocol::SerializeWithLength(1, Pattern(20000, 5));
    const auto small = PB::Protocol::SerializeWithLength(1, Pattern(3, 6));
    ASSERT_TRUE(processor.ReceiveMessage(token, big.data(), 100));
    // The first 100 bytes are the prefix and 96 payload bytes, which leaves 19904 of the 20004. An
    // unfinished frame has room but no event yet.
    EXPECT_EQ(MessageProcessor::PendingSpace(*token).size(), big.size() - 100);
    EXPECT_EQ(processor.CatchedEventCounts(), 0u);
    // The end of the open frame and a whole next frame in one read: the frame closes, the rest is framed.
    std::vector<uint8_t> rest(big.begin() + 100, big.end());
    rest.insert(rest.end(), small.begin(), small.end());
    ASSERT_TRUE(processor.ReceiveMessage(token, rest.data(), rest.size()));
    EXPECT_TRUE(MessageProcessor::PendingSpace(*token).empty());
    NetworkEventPtr e;
    ASSERT_TRUE(processor.TryDequeueEvent(e));
    EXPECT_EQ(e->Message->Data, Pattern(20000, 5));
    ASSERT_TRUE(processor.TryDequeueEvent(e));
    EXPECT_EQ(e->Message->Data, Pattern(3, 6));
    // More bytes than an open frame has room for are refused, not written past its end.
    ASSERT_TRUE(processor.ReceiveMessage(token, big.data(), 10));
    // Ten bytes are in, so 19994 places remain and a claim of 20004 must throw.
    EXPECT_THROW(processor.ReceivedInPlace(token, big.size()), std::out_of_range);
}

} // namespace
