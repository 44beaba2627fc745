#pragma once
// Frames on the game-server link: a 4-byte signed big-endian payload length, then the payload.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace PB {

struct Protocol {
    // The frame of `payload`; `id` is not written (the payload's meaning belongs to the scripts).
    static std::vector<uint8_t> SerializeWithLength(int id, const std::vector<uint8_t>* payload);
    static std::vector<uint8_t> SerializeWithLength(int id, const std::vector<uint8_t>& payload) {
        return SerializeWithLength(id, &payload);
    }
    static void WriteLength(uint8_t* out, int32_t length);
    static int32_t ReadLength(const uint8_t* in);
};

} // namespace PB
