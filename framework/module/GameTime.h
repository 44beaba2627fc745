#pragma once
// Per-frame snapshot of the engine clock, refreshed by the root component.

namespace VovavAzurav {

struct GameTime {
    static inline float time = 0;              // scaled seconds since start
    static inline float deltaTime = 0;         // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0; // real seconds of this frame
    static inline float fixedDeltaTime = 0;    // seconds of a physics step
    static inline float frameCount = 0;        // the engine's frame count (exact up to 2^24 frames)
    static inline float unscaledTime = 0;      // real seconds since start

    // Copies the engine clock into the snapshot.
    static void StartFrame();
};

} // namespace VovavAzurav
