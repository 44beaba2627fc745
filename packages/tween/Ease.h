#pragma once
// Easing curves: progress through a tween's time (0..1) to progress of its value (0 at 0, 1 at 1).

namespace tween {

enum class Ease {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
};

// The curve at `t`, with `t` clamped to 0..1 (NaN counts as 0); exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

} // namespace tween
