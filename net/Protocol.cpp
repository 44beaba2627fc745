/*
 * Builds a frame in one allocation, with the size written by WriteLength and the payload copied in
 * behind it; ReadLength reverses WriteLength, and byte shifts keep both independent of host byte
 * order and alignment.
 */
#include "net/Protocol.h"

#include <cstring>
#include <limits>

namespace PB {

// Length 300 (0x0000012C) becomes 00 00 01 2C; `out` must have room for four bytes.
void Protocol::WriteLength(uint8_t* out, int32_t length) {
    const auto v = static_cast<uint32_t>(length);
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// A first byte of 0x80 or more gives a negative result, so check the sign before using it as a
// size.
int32_t Protocol::ReadLength(const uint8_t* in) {
    const uint32_t v = (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]};
    return static_cast<int32_t>(v);
}

std::vector<uint8_t> Protocol::SerializeWithLength(int, const std::vector<uint8_t>* payload) {
    if (payload == nullptr) throw std::invalid_argument("Object reference not set to an instance of an object.");
    if (payload->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("a payload longer than 2147483647 bytes cannot be framed");
    }
    std::vector<uint8_t> frame(payload->size() + 4);
    WriteLength(frame.data(), static_cast<int32_t>(payload->size()));
    if (!payload->empty()) std::memcpy(frame.data() + 4, payload->data(), payload->size());
    return frame;
}

} // namespace PB
