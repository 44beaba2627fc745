/*
 * Builds a tree of volume groups from JSON and turns decibel settings into linear gain. Groups sit
 * in one flat vector, root first, link upward through parent pointers and are found by full path.
 * Loading goes root, then other groups, then parameters, because each step looks up what the one
 * before it made. A parameter write goes straight into the volume of the group it drives, so
 * gain() can work from the groups alone.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/console/Debug.h"
#include "engine/scene/Resources.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AudioMixerGroup, "engine.AudioMixerGroup", engine::Object)
ENGINE_REGISTER_TYPE(engine::AudioMixer, "engine.AudioMixer", engine::Object)

namespace payload = asset_payload;

namespace {
constexpr float kDecibelsPerGainDecade = 20; // dB = 20·log10(gain)
constexpr char kPathSeparator = '/';
} // namespace

// 0 dB gives 1, -20 dB gives 0.1 and 20 dB gives 10.
float DecibelsToGain(float decibels) { return std::pow(10.0f, decibels / kDecibelsPerGainDecade); }

float AudioMixerGroup::gain() const {
    float product = 1;
    // Gains multiply where decibels add: a group at -6 dB under a root at -6 dB gets 10^(-12/20),
    // about 0.25. Nothing is cached, so a change on a parent counts at the next call.
    for (const AudioMixerGroup* group = this; group != nullptr; group = group->m_parent) {
        product *= DecibelsToGain(group->m_volumeDb);
    }
    return product;
}

AudioMixer::AudioMixer() : AudioMixer(std::string{}) {}

AudioMixer::AudioMixer(std::string name) : AudioMixer(std::move(name), kMasterGroupName) {}

AudioMixer::AudioMixer(std::string name, std::string rootName) : Object(std::move(name)) {
    // The root's path is its bare name, so the text is needed twice and is copied before rootName
    // is moved from.
    std::string path = rootName;
    // Must be the first group added: masterGroup() takes the front of the vector. The null parent
    // ends the walk in gain().
    m_groups.push_back(std::make_unique<AudioMixerGroup>(std::move(rootName), std::move(path), this, nullptr));
}

// Groups die with their mixer; mark the mixer first so Refs to it read null while groups go.
AudioMixer::~AudioMixer() { MarkDestroyed(); }

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
    std::vector<AudioMixerGroup*> result;
    result.reserve(m_groups.size());
    for (const auto& group : m_groups)
        result.push_back(group.get());
    return result;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> result;
    if (AudioMixerGroup* exact = FindGroup(subPath)) result.push_back(exact);
    // An empty prefix compares equal to the start of any path, so it is turned away before the
    // scan.
    if (subPath.empty()) return result;
    for (const auto& group : m_groups) {
        const std::string& path = group->path();
        // The character after the prefix must be a separator: "Master/Mus" does not match
        // "Master/Music", but "Master" does. The length test comes first to keep that index inside
        // the path, and it also keeps the exact match from being added twice.
        if (path.size() > subPath.size() && path.compare(0, subPath.size(), subPath) == 0 &&
            path[subPath.size()] == kPathSeparator) {
            result.push_back(group.get());
        }
    }
    return result;
}

// Compares whole paths, case included. AddGroup() refuses a path that exists, so there is at most
// one match.
AudioMixerGroup* AudioMixer::FindGroup(std::string_view path) const {
    for (const auto& group : m_groups) {
        if (group->path() == path) return group.get();
    }
    return nullptr;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string_view parentPath, std::string name) {
    if (name.empty() || name.find(kPathSeparator) != std::string::npos) return nullptr;
    AudioMixerGroup* parent = FindGroup(parentPath);
    if (parent == nullptr) return nullptr;
    // Built while name still holds its text; the next steps move both strings into the group.
    std::string path = parent->path() + kPathSeparator + name;
    if (FindGroup(path) != nullptr) return nullptr;
    // The vector owns groups through pointers, so its growth leaves their addresses alone and the
    // parent links and returned pointers stay valid.
    m_groups.push_back(std::make_unique<AudioMixerGroup>(std::move(name), std::move(path), this, parent));
    return m_groups.back().get();
}

bool AudioMixer::ExposeParameter(std::string name, float valueDb, std::string_view groupPath) {
    // Tested before the group is touched, so a refused duplicate leaves the group's volume as it
    // was.
    if (m_parameters.find(name) != m_parameters.end()) return false;
    AudioMixerGroup* group = nullptr;
    if (!groupPath.empty()) {
        group = FindGroup(groupPath);
        if (group == nullptr) return false;
        // The group takes the starting value at once. Several parameters may drive one group; the
        // last write then sets its volume.
        group->m_volumeDb = valueDb;
    }
    m_parameters.emplace(std::move(name), Parameter{valueDb, group});
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float valueDb) {
    auto it = m_parameters.find(name);
    if (it == m_parameters.end()) return false;
    it->second.valueDb = valueDb;
    if (it->second.group != nullptr) it->second.group->m_volumeDb = valueDb;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& valueDb) const {
    auto it = m_parameters.find(name);
    if (it == m_parameters.end()) return false;
    // This is the parameter's own stored value, which can differ from the group's volume when
    // another parameter drives the same group.
    valueDb = it->second.valueDb;
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> names;
    names.reserve(m_parameters.size());
    // The map iterates in key order, so the names come out sorted without a sort.
    for (const auto& [name, parameter] : m_parameters)
        names.push_back(name);
    return names;
}

namespace {

std::vector<std::string> GroupPaths(const nlohmann::json& data, const std::string& source) {
    std::vector<std::string> paths;
    auto groups = data.find("groups");
    // A missing key and an empty array both give an empty list, which FromPayload() takes as the
    // default root.
    if (groups == data.end()) return paths;
    if (!groups->is_array()) payload::Fail(source, "groups", "an array of group paths");
    for (const auto& entry : *groups) {
        if (!entry.is_string()) payload::Fail(source, "groups", "an array of group paths");
        paths.push_back(entry.get<std::string>());
    }
    if (!paths.empty() && (paths.front().empty() || paths.front().find(kPathSeparator) != std::string::npos)) {
        payload::Fail(source, "groups", "a root group name first");
    }
    return paths;
}

// Every path after the root's.
void AddGroups(AudioMixer& mixer, const std::vector<std::string>& paths, const std::string& source) {
    for (size_t i = 1; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // Splits at the last separator: "Master/Music/Drums" gives the parent "Master/Music" and
        // the name "Drums". A path with no separator would be a second root and is refused.
        const size_t split = path.rfind(kPathSeparator);
        if (split == std::string::npos ||
            mixer.AddGroup(std::string_view(path).substr(0, split), path.substr(split + 1)) == nullptr) {
            payload::Fail(source, "groups", "new paths below groups listed earlier");
        }
    }
}

void ReadParameters(AudioMixer& mixer, const nlohmann::json& data, const std::string& source) {
    auto parameters = data.find("parameters");
    if (parameters == data.end()) return;
    if (!parameters->is_object()) payload::Fail(source, "parameters", "an object of named parameters");
    for (const auto& [name, value] : parameters->items()) {
        float valueDb = 0;
        std::string group;
        // A bare number such as -6 makes a free parameter; an object can also name the group to
        // drive.
        if (value.is_number()) {
            valueDb = value.get<float>();
        } else if (value.is_object()) {
            valueDb = payload::Float(value, "value", 0, source);
            group = payload::String(value, "group", source);
        } else {
            payload::Fail(source, "parameters", "numbers or { \"group\", \"value\" } objects");
        }
        // Keys of a parsed object are unique and the mixer is new, so false here means that the
        // group does not exist.
        if (!mixer.ExposeParameter(name, valueDb, group)) {
            payload::Fail(source, "parameters", "parameters driving groups of the mixer");
        }
    }
}

} // namespace

std::unique_ptr<AudioMixer> AudioMixer::FromPayload(std::string name, std::string_view text,
                                                    const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    const std::vector<std::string> paths = GroupPaths(data, source);
    auto mixer = paths.empty() ? std::make_unique<AudioMixer>(std::move(name))
                               : std::make_unique<AudioMixer>(std::move(name), paths.front());
    AddGroups(*mixer, paths, source);
    ReadParameters(*mixer, data, source);
    return mixer;
}

std::unique_ptr<AudioMixer> AudioMixer::LoadBuiltin(std::string_view name) {
    const std::string file = std::string(name) + kResourceExtension;
    std::optional<std::string> text = Resources::LoadText(file);
    if (!text) {
        Debug::LogError("Audio mixer resource '" + file + "' not found");
        return nullptr;
    }
    // Payload errors become a logged null; exceptions of other types pass through to the caller.
    try {
        return FromPayload(std::string(name), *text, file);
    } catch (const payload::AssetPayloadError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

namespace {
// The constant exists to run the registration during static initialisation. RegisterLoader()
// reaches a function-local static, so the registry is there whatever order the files initialise
// in.
[[maybe_unused]] const bool kAudioMixerLoader = [] {
    AssetBundle::RegisterLoader(AudioMixer::kBundleType, TypeOf<AudioMixer>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        AudioMixer::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
