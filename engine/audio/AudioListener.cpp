/*
 * Holds one process-wide linear volume; sources multiply it into their own level, and tests reset
 * it between cases.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace engine {

namespace {
float g_volume = AudioListener::kDefaultVolume;
}

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float value) { g_volume = std::clamp(value, 0.0f, 1.0f); }

void AudioListener::ResetSettings() { g_volume = kDefaultVolume; }

} // namespace engine
