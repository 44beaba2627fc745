#pragma once
// A colour of four bytes, as the immediate-mode GUI and its rich-text tags use them.

#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;

    // The colour with channels 0..1 (each byte / 255).
    constexpr Color ToColor() const { return {r / kMax, g / kMax, b / kMax, a / kMax}; }
    // Packed as 0xRRGGBBAA.
    constexpr uint32_t ToRgba() const {
        return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
    }

private:
    static constexpr float kMax = 255.0f;
};

} // namespace engine
