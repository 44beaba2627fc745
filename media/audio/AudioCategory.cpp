/*
 * Holds the playback slots of one audio type and decides which slot a new sound takes. The
 * constructor resolves the mixer group, makes the parent object and fills the slots with agents,
 * while AddAudio appends empty ones. Play hands back a raw pointer to an agent that the slot still
 * owns, and Stop and Update walk the same slots, skipping empty ones.
 */
#include "media/audio/AudioCategory.h"

#include "framework/log/Log.h"
#include "framework/utility/UtilityText.h"
#include "media/audio/AudioData.h"

namespace VovavAzurav {

namespace {
constexpr const char* CategoryGroupFormat = "Master/{0}";
constexpr const char* MasterGroupPath = "Master";
constexpr const char* CategoryObjectFormat = "Audio Category - {0}";
} // namespace

AudioCategory::AudioCategory(int maxChannel, engine::AudioMixer* mixer, const AudioGroupConfig& audioGroupConfig,
                             engine::Transform* instanceRoot, AudioModuleImp* imp)
    : audioMixer(mixer), _audioGroupConfig(audioGroupConfig), _maxChannel(maxChannel), _audioModuleImp(imp) {
    if (mixer != nullptr) {
        // For a type named Music this looks up Master/Music; the second search runs only when the
        // first finds nothing, and the first match is taken.
        auto matches = mixer->FindMatchingGroups(
            Utility::Text::Format(CategoryGroupFormat, AudioTypeName(audioGroupConfig.AudioType)));
        if (matches.empty()) matches = mixer->FindMatchingGroups(MasterGroupPath);
        // A mixer without "Master" still has a root: the category plays through it.
        _audioMixerGroup.Reset(matches.empty() ? mixer->masterGroup() : matches.front());
    }
    const std::string groupName = _audioMixerGroup != nullptr ? _audioMixerGroup->Name() : std::string{};
    _instanceRoot.Reset(
        engine::GameObject::Create(Utility::Text::Format(CategoryObjectFormat, groupName), instanceRoot));
    _audioAgents.reserve(InitialAgentCapacity);
    for (int index = 0; index < maxChannel; ++index) {
        auto agent = std::make_unique<AudioAgent>();
        agent->Init(this, index);
        _audioAgents.push_back(std::move(agent));
    }
}

void AudioCategory::SetEnable(bool value) {
    if (_bEnable == value) return;
    _bEnable = value;
    // Turning the category back on only sets the flag; stopped sounds need a new Play.
    if (!value) Stop(false);
}

// Adds null slots and raises _maxChannel by the same amount; zero or a negative count changes
// nothing.
void AudioCategory::AddAudio(int num) {
    if (num <= 0) return;
    _maxChannel += num;
    for (int i = 0; i < num; ++i)
        _audioAgents.push_back(nullptr);
}

AudioAgent* AudioCategory::Play(const std::string& path, bool bAsync, bool bInPool) {
    if (!_bEnable) return nullptr;
    int chosen = -1;
    // Starting below zero lets an agent with Duration 0 qualify. With busy agents at 3, 7 and 5
    // the second is reused, and equal durations keep the lower index.
    float longest = -1;
    for (int i = 0; i < static_cast<int>(_audioAgents.size()); ++i) {
        AudioAgent* agent = _audioAgents[i].get();
        // An agent still loading has no data yet but is not free: queuing onto it would drop its sound.
        const bool loading = agent != nullptr && agent->RuntimeState() == AudioAgentRuntimeState::Loading;
        // The null test must come first because the later tests dereference the agent.
        if (agent == nullptr ||
            (!loading &&
             (agent->GetAudioData() == nullptr || agent->GetAudioData()->AssetOperationHandle() == nullptr)) ||
            agent->IsFree()) {
            chosen = i;
            break;
        }
        if (agent->Duration() > longest) {
            longest = agent->Duration();
            chosen = i;
        }
    }
    if (chosen < 0) {
        Log::Error("Here is no channel to play audio " + path);
        return nullptr;
    }
    auto& slot = _audioAgents[chosen];
    if (slot == nullptr) {
        slot = AudioAgent::Create(path, bAsync, this, bInPool);
    } else {
        slot->Load(path, bAsync, bInPool);
    }
    return slot.get();
}

void AudioCategory::Stop(bool fadeout) {
    for (auto& agent : _audioAgents) {
        if (agent != nullptr) agent->Stop(fadeout);
    }
}

void AudioCategory::Update(float elapseSeconds) {
    for (auto& agent : _audioAgents) {
        if (agent != nullptr) agent->Update(elapseSeconds);
    }
}

} // namespace VovavAzurav
