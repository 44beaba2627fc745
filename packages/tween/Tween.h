#pragma once
// Float tweens on the frame loop. A tween moves a value from a start to an end over a duration (seconds of
// scaled time, or unscaled time when it ignores the time scale) along an ease. It advances by the frame's delta
// at every Update stage of engine::Player (after the behaviours' Update callbacks; one stage hook, added on
// first use) that begins after it was made, so one made in a tween callback waits for the next frame; it calls its
// step callbacks with the new value each time, and when the time is up it steps to exactly the end value and
// calls its completion callback once. A killed tween calls nothing more unless it is killed with completion.
//
//   tween::To([&] { return slider->value(); }, [ref](float v) { if (ref) ref->SetValue(v); }, 1.0f, 0.5f)
//       .SetLink(slider).OnComplete([] { ... });
//
// Callbacks run on the main thread; an exception from the setter or a step callback is logged and kills the
// tween, one from the completion callback is logged.

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "packages/tween/Ease.h"

namespace tween {

namespace detail {
struct TweenState;
}

// A handle to a tween; copies refer to the same tween. An empty handle (default) does nothing.
class Tween {
public:
    Tween() = default;

    // True when the handle refers to a tween (running or ended).
    explicit operator bool() const { return m_state != nullptr; }
    // Running: neither completed nor killed.
    bool IsActive() const;
    // Reached its end value (by time or by Kill with completion).
    bool IsComplete() const;

    // The current value (the start value before the first step).
    float value() const;
    // Seconds advanced so far, at most the duration.
    float elapsed() const;
    float duration() const;

    // The curve of the value over the time; Linear by default.
    Tween& SetEase(Ease ease);
    // True: advances by unscaled time, so it runs with the time scale at 0. False (default): scaled time.
    Tween& SetIgnoreTimeScale(bool ignore);
    // Kills the tween (without completion) once `owner` is destroyed; null clears the link.
    Tween& SetLink(const engine::Object* owner);
    // Called with the new value at every step, after the setter; replaces an earlier one.
    Tween& OnUpdate(std::function<void(float)> onStep);
    // Called once when the tween completes; replaces an earlier one.
    Tween& OnComplete(std::function<void()> onComplete);

    // Stops the tween. With `complete`, first steps to the end value and calls the completion callback
    // (unless the link's owner is gone). Does nothing on a tween that has ended.
    void Kill(bool complete = false);

private:
    friend Tween To(std::function<float()>, std::function<void(float)>, float, float);
    friend Tween To(float, float, float);
    explicit Tween(std::shared_ptr<detail::TweenState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::TweenState> m_state;
};

// A tween from `from` to `to` over `duration` seconds (0, negative or NaN: it completes at its first step).
Tween To(float from, float to, float duration);
// A tween from the getter's value now to `to`, handing every value to the setter (null: none).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

// Stops every running tween (tests call this after engine::Player::Reset), with completion when asked.
void KillAll(bool complete = false);
// Running tweens.
int ActiveCount();

} // namespace tween
