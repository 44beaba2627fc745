#pragma once
// The listener's global settings: one master volume for everything that plays. Main thread only.

namespace engine {

class AudioListener {
public:
    static constexpr float kDefaultVolume = 1; // linear, 0..1

    // The master volume (linear, 0..1).
    static float volume();
    // Sets the master volume, clamped to 0..1.
    static void SetVolume(float value);
    // Back to the default volume; tests call it between cases.
    static void ResetSettings();
};

} // namespace engine
