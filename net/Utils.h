#pragma once
// Byte-order helpers for the game-server link.

#include <cstdint>

class Utils {
public:
    // The value with its bytes in reverse order (0x1234 -> 0x3412). On a little-endian machine the 32-bit
    // form turns a frame length into the link's big-endian order and back.
    static constexpr uint16_t ByteSwap(uint16_t value) { return __builtin_bswap16(value); }
    static constexpr uint32_t ByteSwap(uint32_t value) { return __builtin_bswap32(value); }
    static constexpr uint64_t ByteSwap(uint64_t value) { return __builtin_bswap64(value); }
};
