#pragma once
// An audio clip as a bundle asset. Headless: its length and format; sample data only when the payload
// carries it.
//
// Bundle entry type "engine.AudioClip", payload (every field optional):
//   { "length": 1.5, "frequency": 44100, "channels": 2 }

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class AudioClip final : public Object {
    ENGINE_TYPE(AudioClip)
public:
    static constexpr const char* kBundleType = "engine.AudioClip";
    static constexpr int kDefaultFrequency = 44100; // samples per second
    static constexpr int kDefaultChannels = 1;

    AudioClip() = default;
    AudioClip(std::string name, float length, int frequency = kDefaultFrequency, int channels = kDefaultChannels)
        : Object(std::move(name)), m_length(length), m_frequency(frequency), m_channels(channels) {}

    float length() const { return m_length; }     // seconds
    int frequency() const { return m_frequency; } // samples per second
    int channels() const { return m_channels; }
    // Samples per channel: length × frequency, rounded down.
    int samples() const { return static_cast<int>(m_length * static_cast<float>(m_frequency)); }

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<AudioClip> FromPayload(std::string name, std::string_view payload,
                                                  const std::string& source);

private:
    float m_length = 0;
    int m_frequency = kDefaultFrequency;
    int m_channels = kDefaultChannels;
};

} // namespace engine
