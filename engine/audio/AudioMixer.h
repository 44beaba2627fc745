#pragma once
// A headless audio mixer: a tree of named groups under one root (normally "Master") and exposed float
// parameters in decibels. A parameter may drive a group's volume, so the gain that a routed source gets
// follows the parameters; nothing is rendered.
//
// Bundle entry type "engine.AudioMixer", payload (every field optional):
//   { "groups": ["Master", "Master/Music", "Master/Music/Music - 0"],
//     "parameters": { "MusicVolume": { "group": "Master/Music", "value": 0 }, "Free": -6 } }
// The first group is the root; every other path names its parent path first, which must come earlier.
// Without groups the mixer has the single root "Master". The built-in mixer "<name>" is the resource file
// "<name>.mixer" holding the same payload.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioMixer;

// One group of a mixer. Owned by its mixer; destroyed with it.
class AudioMixerGroup final : public Object {
    ENGINE_TYPE(AudioMixerGroup)
public:
    AudioMixerGroup() = default;
    AudioMixerGroup(std::string name, std::string path, AudioMixer* mixer, AudioMixerGroup* parent)
        : Object(std::move(name)), m_path(std::move(path)), m_mixer(mixer), m_parent(parent) {}
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    ~AudioMixerGroup() override { MarkDestroyed(); }

    // Full path from the root, '/'-separated ("Master/Music").
    const std::string& path() const { return m_path; }
    // The owning mixer (never null for a group made by a mixer).
    AudioMixer* audioMixer() const { return m_mixer; }
    // The parent group; null for the root.
    AudioMixerGroup* parent() const { return m_parent; }
    // The group's own volume in dB (0 unless a parameter drives it).
    float volumeDecibels() const { return m_volumeDb; }
    // Linear gain of this group and every group above it: the product of 10^(dB/20).
    float gain() const;

private:
    friend class AudioMixer;
    std::string m_path;
    AudioMixer* m_mixer = nullptr;
    AudioMixerGroup* m_parent = nullptr;
    float m_volumeDb = 0;
};

class AudioMixer final : public Object {
    ENGINE_TYPE(AudioMixer)
public:
    static constexpr const char* kBundleType = "engine.AudioMixer";
    static constexpr const char* kMasterGroupName = "Master";   // the root of a mixer made without groups
    static constexpr const char* kResourceExtension = ".mixer"; // built-in mixer file suffix

    // A mixer with the single root group "Master" and no parameters.
    AudioMixer();
    explicit AudioMixer(std::string name);
    // A mixer whose root group is `rootName` (not empty, no '/').
    AudioMixer(std::string name, std::string rootName);
    AudioMixer(const AudioMixer&) = delete;
    ~AudioMixer() override;

    // The root group (never null).
    AudioMixerGroup* masterGroup() const { return m_groups.front().get(); }
    // Every group, the root first, in the order they were added.
    std::vector<AudioMixerGroup*> groups() const;
    // Groups whose path is `subPath` or lies below it, the exact match first; empty when none.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    // Adds a group under the existing group `parentPath`; null (nothing added) when the parent is missing,
    // the name is empty or holds '/', or the path exists.
    AudioMixerGroup* AddGroup(std::string_view parentPath, std::string name);

    // Declares an exposed parameter (dB), optionally driving the volume of the group at `groupPath`; false
    // when the name is taken or the group is missing.
    bool ExposeParameter(std::string name, float valueDb, std::string_view groupPath = {});
    // Sets an exposed parameter in dB; false (nothing changed) when there is no such parameter.
    bool SetFloat(std::string_view name, float valueDb);
    // Writes the parameter's dB value to `valueDb`; false (untouched) when there is no such parameter.
    bool GetFloat(std::string_view name, float& valueDb) const;
    // Names of the exposed parameters, sorted.
    std::vector<std::string> ExposedParameters() const;

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<AudioMixer> FromPayload(std::string name, std::string_view payload,
                                                   const std::string& source);
    // A new mixer from the built-in resource "<name>.mixer", owned by the caller; null, with an error
    // naming the file, when it is missing or broken.
    static std::unique_ptr<AudioMixer> LoadBuiltin(std::string_view name);

private:
    struct Parameter {
        float valueDb = 0;
        AudioMixerGroup* group = nullptr; // driven group; null for a free parameter
    };
    AudioMixerGroup* FindGroup(std::string_view path) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups; // root first
    std::map<std::string, Parameter, std::less<>> m_parameters;
};

// dB ↔ linear gain helpers shared by the mixer and its users.
float DecibelsToGain(float decibels);

} // namespace engine
