// libFuzzer entry for the receive side's frame reassembler: any bytes, cut into any chunks, must give
// exactly the frames a one-piece reading of the same stream gives (or the same refusal), never a crash.
// The first input byte chooses the chunk size (and the size of the reads straight into an open frame).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "net/Protocol.h"
#include "net/sockets/MessageProcessor.h"

namespace {

struct Outcome {
    bool refused = false;
    std::vector<std::vector<uint8_t>> frames;
};

// The reference reading: the whole stream at once, frame by frame.
Outcome ReadWhole(const uint8_t* data, size_t size) {
    constexpr size_t kMax = Net::Sockets::AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE;
    Outcome out;
    size_t at = 0;
    while (size - at >= 4) {
        const int32_t length = PB::Protocol::ReadLength(data + at);
        if (length < 0 || static_cast<size_t>(length) + 4 > kMax) {
            out.refused = true;
            return out;
        }
        if (size - at - 4 < static_cast<size_t>(length)) break;
        out.frames.emplace_back(data + at + 4, data + at + 4 + length);
        at += 4 + static_cast<size_t>(length);
    }
    return out;
}

Outcome ReadChunked(const uint8_t* data, size_t size, size_t chunk) {
    Net::Sockets::MessageProcessor processor;
    auto token = std::make_shared<Net::Sockets::AsyncUserToken>();
    Outcome out;
    for (size_t at = 0; at < size && !out.refused; at += chunk) {
        out.refused = !processor.ReceiveMessage(token, data + at, std::min(chunk, size - at));
    }
    Net::Sockets::NetworkEventPtr event;
    while (processor.TryDequeueEvent(event))
        out.frames.push_back(event->Message->Data);
    return out;
}

// As the socket side reads: the rest of an open frame straight into its message (in pieces of up to
// `inPlace` bytes) once it has room for a whole chunk, everything else chunk by chunk.
Outcome ReadAsTheSocket(const uint8_t* data, size_t size, size_t chunk, size_t inPlace) {
    Net::Sockets::MessageProcessor processor;
    auto token = std::make_shared<Net::Sockets::AsyncUserToken>();
    Outcome out;
    size_t at = 0;
    while (at < size && !out.refused) {
        const std::span<uint8_t> space = Net::Sockets::MessageProcessor::PendingSpace(*token);
        if (space.size() >= chunk) {
            const size_t n = std::min({space.size(), size - at, inPlace});
            std::memcpy(space.data(), data + at, n);
            processor.ReceivedInPlace(token, n);
            at += n;
            continue;
        }
        const size_t n = std::min(chunk, size - at);
        out.refused = !processor.ReceiveMessage(token, data + at, n);
        at += n;
    }
    Net::Sockets::NetworkEventPtr event;
    while (processor.TryDequeueEvent(event))
        out.frames.push_back(event->Message->Data);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const Outcome whole = ReadWhole(data + 1, size - 1);
    const Outcome chunked = ReadChunked(data + 1, size - 1, chunk);
    if (whole.refused != chunked.refused) __builtin_trap();
    // A refused stream may have delivered the frames before the bad prefix; both readings agree on them.
    if (whole.frames != chunked.frames) __builtin_trap();
    const Outcome socket = ReadAsTheSocket(data + 1, size - 1, chunk, 1 + data[0] / 64 * 97);
    if (whole.refused != socket.refused || whole.frames != socket.frames) __builtin_trap();
    return 0;
}
