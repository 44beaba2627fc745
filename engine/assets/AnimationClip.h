#pragma once
// An animation clip as a bundle asset. Headless: its timing only (curves are not evaluated).
//
// Bundle entry type "engine.AnimationClip", payload (every field optional):
//   { "length": 0.5, "frameRate": 30, "loop": true }

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class AnimationClip final : public Object {
    ENGINE_TYPE(AnimationClip)
public:
    static constexpr const char* kBundleType = "engine.AnimationClip";
    static constexpr float kDefaultFrameRate = 60; // frames per second

    AnimationClip() = default;
    AnimationClip(std::string name, float length, float frameRate = kDefaultFrameRate, bool isLooping = false)
        : Object(std::move(name)), m_length(length), m_frameRate(frameRate), m_isLooping(isLooping) {}

    float length() const { return m_length; }       // seconds
    float frameRate() const { return m_frameRate; } // frames per second, > 0
    bool isLooping() const { return m_isLooping; }

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<AnimationClip> FromPayload(std::string name, std::string_view payload,
                                                      const std::string& source);

private:
    float m_length = 0;
    float m_frameRate = kDefaultFrameRate;
    bool m_isLooping = false;
};

} // namespace engine
