#pragma once
// The agents of one AudioType, routed to the mixer group "Master/<type>" (else "Master", else the
// mixer's root). Owned by AudioModuleImp.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "media/audio/AudioAgent.h"
#include "media/audio/AudioGroupConfig.h"

namespace VovavAzurav {

class AudioModuleImp;

class AudioCategory {
public:
    static constexpr int InitialAgentCapacity = 32;

    // Makes the category's object "Audio Category - <group>" under `instanceRoot` and `maxChannel`
    // agents. `audioMixer` and `instanceRoot` are borrowed; `imp` owns the clip pool.
    AudioCategory(int maxChannel, engine::AudioMixer* audioMixer, const AudioGroupConfig& audioGroupConfig,
                  engine::Transform* instanceRoot, AudioModuleImp* imp);

    engine::AudioMixer* AudioMixer() const { return audioMixer.Get(); }
    // The category's group; null only when the mixer is gone.
    engine::AudioMixerGroup* AudioMixerGroup() const { return _audioMixerGroup.Get(); }
    const AudioGroupConfig& GetAudioGroupConfig() const { return _audioGroupConfig; }
    // The category's object; null once destroyed.
    engine::GameObject* InstanceRoot() const { return _instanceRoot.Get(); }
    AudioModuleImp* ModuleImp() const { return _audioModuleImp; }
    int MaxChannel() const { return _maxChannel; }

    bool Enable() const { return _bEnable; }
    // Stores a change; disabling stops every agent at once.
    void SetEnable(bool value);
    // `num` more slots, filled on demand by Play.
    void AddAudio(int num);
    // Plays `path` on the first free agent (an empty slot, an agent without clip that is not loading, or one
    // whose sound ended), else on the one that has played longest; null when disabled
    // or when there is no slot at all ("Here is no channel to play audio <path>" is logged).
    AudioAgent* Play(const std::string& path, bool bAsync, bool bInPool);
    void Stop(bool fadeout);
    void Update(float elapseSeconds);

    // The slots; an empty slot holds null.
    const std::vector<std::unique_ptr<AudioAgent>>& AudioAgents() const { return _audioAgents; }
    std::vector<std::unique_ptr<AudioAgent>>& AudioAgents() { return _audioAgents; }

private:
    engine::Ref<engine::AudioMixer> audioMixer;
    std::vector<std::unique_ptr<AudioAgent>> _audioAgents;
    engine::Ref<engine::AudioMixerGroup> _audioMixerGroup;
    AudioGroupConfig _audioGroupConfig;
    int _maxChannel = 0;
    bool _bEnable = true;
    engine::Ref<engine::GameObject> _instanceRoot;
    AudioModuleImp* _audioModuleImp = nullptr;
};

} // namespace VovavAzurav
