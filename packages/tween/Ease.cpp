/*
 * Turns a tween's time progress into value progress with one stateless formula per curve, after
 * settling out-of-range input.
 */
#include "packages/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tween {

namespace {
constexpr float kHalf = 0.5f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
} // namespace

float Evaluate(Ease ease, float t) {
    // NaN fails both range comparisons, so without its own test it would reach the formulas.
    if (std::isnan(t) || t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        // The halves meet at 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
        return t < kHalf ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < kHalf) return 4 * t * t * t;
        const float u = 1 - t;
        return 1 - 4 * u * u * u;
    }
    case Ease::InSine:
        return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return kHalf * (1 - std::cos(t * std::numbers::pi_v<float>));
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

} // namespace tween
