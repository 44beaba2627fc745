/*
 * Turns one JSON record into a category configuration, checking the kind of a value before
 * converting it. FromJson starts from a default object and overwrites just the fields that are
 * present; a wrong kind throws, so no partly filled configuration reaches the caller.
 */
#include "media/audio/AudioGroupConfig.h"

#include <stdexcept>

namespace VovavAzurav {

namespace {

[[noreturn]] void Wrong(const char* field, const char* expected) {
    throw std::invalid_argument(std::string("AudioGroupConfig field '") + field + "' must be " + expected);
}

// Leaves out untouched when the field is absent, which is how defaults survive. An integral T
// refuses 2.0, while a float T also accepts a whole number such as 1. A field present as null
// counts as a wrong kind.
template <class T> void ReadNumber(const nlohmann::json& data, const char* field, T& out) {
    auto it = data.find(field);
    if (it == data.end()) return;
    if constexpr (std::is_integral_v<T>) {
        if (!it->is_number_integer()) Wrong(field, "an integer");
    } else {
        if (!it->is_number()) Wrong(field, "a number");
    }
    out = it->get<T>();
}

} // namespace

AudioGroupConfig AudioGroupConfig::FromJson(const nlohmann::json& data) {
    if (!data.is_object()) throw std::invalid_argument("AudioGroupConfig must be an object");
    AudioGroupConfig config;
    if (auto it = data.find("m_Name"); it != data.end()) {
        if (!it->is_string()) Wrong("m_Name", "a text");
        config.m_Name = it->get<std::string>();
    }
    if (auto it = data.find("m_Mute"); it != data.end()) {
        if (!it->is_boolean()) Wrong("m_Mute", "true or false");
        config.m_Mute = it->get<bool>();
    }
    ReadNumber(data, "m_Volume", config.m_Volume);
    ReadNumber(data, "m_AgentHelperCount", config.m_AgentHelperCount);
    int type = static_cast<int>(config.AudioType);
    ReadNumber(data, "AudioType", type);
    // Checked on the plain int before the cast, so -1 or 4 throws instead of becoming an AudioType
    // without a category.
    if (type < 0 || type >= static_cast<int>(AudioType::Max)) Wrong("AudioType", "0 to 3");
    config.AudioType = static_cast<VovavAzurav::AudioType>(type);
    int rolloff = static_cast<int>(config.audioRolloffMode);
    ReadNumber(data, "audioRolloffMode", rolloff);
    config.audioRolloffMode = static_cast<engine::AudioRolloffMode>(rolloff);
    ReadNumber(data, "minDistance", config.minDistance);
    ReadNumber(data, "maxDistance", config.maxDistance);
    return config;
}

} // namespace VovavAzurav
