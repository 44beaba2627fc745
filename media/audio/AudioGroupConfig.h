#pragma once
// One category's configuration, as the scene gives it in the audio module's "m_AudioGroupConfigs" array:
//   { "m_Name": "Music", "m_Mute": false, "m_Volume": 1, "m_AgentHelperCount": 1, "AudioType": 2,
//     "audioRolloffMode": 0, "minDistance": 1, "maxDistance": 500 }   (every field optional)

#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "media/audio/AudioType.h"

namespace VovavAzurav {

class AudioGroupConfig {
public:
    static constexpr float DefaultMinDistance = 1;   // world units
    static constexpr float DefaultMaxDistance = 500; // world units

    std::string m_Name;
    bool m_Mute = false;
    float m_Volume = 1;         // linear 0..1, the category's starting volume
    int m_AgentHelperCount = 1; // agents made for the category
    VovavAzurav::AudioType AudioType = VovavAzurav::AudioType::Sound;
    engine::AudioRolloffMode audioRolloffMode = engine::AudioRolloffMode::Logarithmic;
    float minDistance = DefaultMinDistance;
    float maxDistance = DefaultMaxDistance;

    const std::string& Name() const { return m_Name; }
    bool Mute() const { return m_Mute; }
    float Volume() const { return m_Volume; }
    int AgentHelperCount() const { return m_AgentHelperCount; }

    // Reads one record; missing fields keep the defaults. Throws std::invalid_argument naming the field
    // when one has the wrong kind.
    static AudioGroupConfig FromJson(const nlohmann::json& data);
};

} // namespace VovavAzurav
