/*
 * Reads audio clips from their bundle payload and registers that reader for the bundle type. The
 * loader lambda passes an entry to FromPayload, which parses and checks the fields before it
 * builds the clip.
 */
#include "engine/assets/AudioClip.h"

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AudioClip, "engine.AudioClip", engine::Object)

namespace payload = asset_payload;

std::unique_ptr<AudioClip> AudioClip::FromPayload(std::string name, std::string_view text, const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    const float length = payload::Float(data, "length", 0, source);
    const int frequency = payload::Int(data, "frequency", kDefaultFrequency, source);
    const int channels = payload::Int(data, "channels", kDefaultChannels, source);
    // The checks see the defaults too, so {} gives a clip of length 0 at 44100 with one channel. A
    // length of 0 passes; a frequency or channel count of 0 does not.
    if (length < 0) payload::Fail(source, "length", "0 or more seconds");
    if (frequency <= 0) payload::Fail(source, "frequency", "greater than 0");
    if (channels <= 0) payload::Fail(source, "channels", "greater than 0");
    return std::make_unique<AudioClip>(std::move(name), length, frequency, channels);
}

namespace {
// Exists for its initializer, which registers the loader during static initialization.
[[maybe_unused]] const bool kAudioClipLoader = [] {
    AssetBundle::RegisterLoader(AudioClip::kBundleType, TypeOf<AudioClip>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        AudioClip::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
