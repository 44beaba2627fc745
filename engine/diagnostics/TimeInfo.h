#pragma once
// Clock facts beyond engine/app/Clock.h (engine::Time): time since the last scene load, the fixed step in
// unscaled time, smoothing, rendered frames and the capture rate. Main thread only.

namespace engine {

struct TimeFacts {
    int captureFramerate = 0;               // frames per second forced for capture; 0: off
    float captureDeltaTime = 0;             // seconds per captured frame; 0: off
    float maximumParticleDeltaTime = 0.03f; // seconds; the largest step particles take
};

class TimeInfo {
public:
    static const TimeFacts& facts();
    static void SetFacts(TimeFacts value);
    static void Reset();

    // Scaled seconds since the last single-mode scene load (since the start before any).
    static float timeSinceLevelLoad();
    // Unscaled seconds at the start of the last fixed step; 0 before the first.
    static float fixedUnscaledTime();
    // The fixed step in unscaled seconds (fixedDeltaTime / timeScale; fixedDeltaTime while paused).
    static float fixedUnscaledDeltaTime();
    // The clock does not smooth its steps: the scaled step of this frame.
    static float smoothDeltaTime();
    // Every frame runs the GUI pass, so every frame counts as rendered.
    static int renderedFrameCount();
};

} // namespace engine
