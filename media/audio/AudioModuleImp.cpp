/*
 * Runs the categories, their volumes and a pool of preloaded clips behind the audio interface.
 * Initialize settles the parent object and mixer, then builds one category per type at the index
 * equal to its enum value, which Category and the volume array rely on. Play goes through the
 * category to an agent, while category volumes go to mixer parameters in decibels. Before
 * Initialize, Play, Stop and Update find null categories and do nothing. Restart frees clips and
 * agents, then runs Initialize again with the stored configurations.
 */
#include "media/audio/AudioModuleImp.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/utility/UtilityText.h"
#include "media/audio/AudioModule.h"
#include "resources/ResourceModule.h"

ENGINE_REGISTER_TYPE(VovavAzurav::AudioModuleImp, "VovavAzurav.AudioModuleImp", VovavAzurav::ModuleImp,
                     VovavAzurav::IAudioModule)
ENGINE_TYPE_FLAG(VovavAzurav::AudioModuleImp, VovavAzurav::UpdateModuleAttribute)
ENGINE_REGISTER_TYPE(VovavAzurav::IAudioModule, "VovavAzurav.IAudioModule")

namespace VovavAzurav {

namespace {
constexpr float DecibelsPerDecade = 20; // dB = 20·log10(linear)
constexpr float MaxCategoryVolume = 1;
constexpr const char* VolumeParameterFormat = "{0}Volume";

// A linear 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB; zero would give minus infinity.
float ToDecibels(float linear) { return DecibelsPerDecade * std::log10(linear); }

std::string VolumeParameter(AudioType type) {
    return Utility::Text::Format(VolumeParameterFormat, AudioTypeName(type));
}
} // namespace

// The cast to size_t turns a negative value into a huge one, so the single comparison refuses both
// ends, including Max, which is 4.
AudioCategory* AudioModuleImp::Category(AudioType type) const {
    const auto index = static_cast<size_t>(type);
    if (index >= _audioCategories.size()) return nullptr;
    return _audioCategories[index].get();
}

void AudioModuleImp::Update(float elapseSeconds, float realElapseSeconds) {
    for (auto& category : _audioCategories) {
        if (category != nullptr) category->Update(elapseSeconds);
    }
}

void AudioModuleImp::Shutdown() {
    // Agents are stopped before the pooled clips they may be using are released.
    StopAll(false);
    CleanSoundPool();
}

void AudioModuleImp::SetVolume(float value) {
    _volume = value;
    engine::AudioListener::SetVolume(value);
}

void AudioModuleImp::SetEnable(bool value) {
    _enable = value;
    // Muting acts on the listener and leaves _volume alone, so after a volume of 0.4, off sends 0
    // and on sends 0.4 again.
    engine::AudioListener::SetVolume(value ? _volume : 0.0f);
}

void AudioModuleImp::SetCategoryVolume(AudioType type, float value) {
    // Clamped before the logarithm, so 1.5 is stored as 1 and sent as 0 dB. The linear value is
    // stored even without a mixer.
    const float volume = std::clamp(value, MinCategoryVolume, MaxCategoryVolume);
    _categoriesVolume[static_cast<size_t>(type)] = volume;
    if (engine::AudioMixer* mixer = _audioMixer.Get()) mixer->SetFloat(VolumeParameter(type), ToDecibels(volume));
}

bool AudioModuleImp::CategoryEnable(AudioType type) const {
    const AudioCategory* category = Category(type);
    return category != nullptr && category->Enable();
}

void AudioModuleImp::SetCategoryEnable(AudioType type, bool value) {
    if (AudioCategory* category = Category(type)) category->SetEnable(value);
}

// Reads the state from the mixer, not from the category's flag as the other types do, so music
// counts as disabled without a mixer or when GetFloat fails.
bool AudioModuleImp::MusicEnable() const {
    const engine::AudioMixer* mixer = _audioMixer.Get();
    float decibels = 0;
    return mixer != nullptr && mixer->GetFloat(VolumeParameter(AudioType::Music), decibels) && decibels > MutedDecibels;
}

void AudioModuleImp::SetMusicEnable(bool value) {
    SetCategoryEnable(AudioType::Music, value);
    engine::AudioMixer* mixer = _audioMixer.Get();
    if (mixer == nullptr) return;
    // Switching on rebuilds the level from the stored linear volume, because muting has
    // overwritten the mixer's parameter.
    mixer->SetFloat(VolumeParameter(AudioType::Music), value ? ToDecibels(MusicVolume()) : MutedDecibels);
}

void AudioModuleImp::Initialize(const std::vector<AudioGroupConfig>* audioGroupConfigs, engine::Transform* instanceRoot,
                                engine::AudioMixer* audioMixer) {
    // The first root is kept for as long as the reference holds, whereas a mixer given in a later
    // call replaces the current one.
    if (_instanceRoot == nullptr) _instanceRoot.Reset(instanceRoot);
    if (audioGroupConfigs == nullptr) throw VovavAzuravException("AudioGroupConfig[] is invalid.");
    // Restart passes our own copy: take it before touching the member.
    std::vector<AudioGroupConfig> configs = *audioGroupConfigs;
    _audioGroupConfigs = configs;
    if (_instanceRoot == nullptr) {
        AudioModule* module = GameModule::Audio();
        auto* root = engine::GameObject::Create(AudioModule::InstanceRootName, module->transform());
        root->transform()->SetLocalScale(engine::Vector3::One());
        _instanceRoot.Reset(root->transform());
        // Shares the root made here with the component, so both refer to the same parent object.
        module->SetInstanceRoot(root->transform());
    }
    if (audioMixer != nullptr) _audioMixer.Reset(audioMixer);
    if (_audioMixer == nullptr) {
        _ownedMixer = engine::AudioMixer::LoadBuiltin(BuiltinMixerName);
        if (_ownedMixer == nullptr) {
            // Without any mixer the categories still play, through a bare "Master".
            Log::Warning("Audio mixer is invalid, playing through an empty mixer.");
            _ownedMixer = std::make_unique<engine::AudioMixer>(BuiltinMixerName);
        }
        _audioMixer.Reset(_ownedMixer.get());
    }
    for (int index = 0; index < CategoryCount; ++index) {
        const auto type = static_cast<AudioType>(index);
        // Takes the first entry for the type and ignores later duplicates. A missing type throws,
        // and categories built in earlier rounds stay in place.
        auto config = std::find_if(configs.begin(), configs.end(),
                                   [type](const AudioGroupConfig& c) { return c.AudioType == type; });
        if (config == configs.end()) {
            throw VovavAzuravException(
                Utility::Text::Format("AudioGroupConfig of audio type '{0}' is missing.", AudioTypeName(type)));
        }
        // The assignment destroys a category left from an earlier Initialize, together with the
        // agents it owns.
        _audioCategories[index] = std::make_unique<AudioCategory>(config->m_AgentHelperCount, _audioMixer.Get(),
                                                                  *config, _instanceRoot.Get(), this);
        _categoriesVolume[index] = config->m_Volume;
    }
}

void AudioModuleImp::Restart() {
    CleanSoundPool();
    for (auto& category : _audioCategories) {
        if (category == nullptr) continue;
        // Agents are destroyed while their category still exists, since Initialize replaces the
        // categories.
        for (auto& agent : category->AudioAgents()) {
            if (agent != nullptr) agent->Destroy();
        }
    }
    Initialize(&_audioGroupConfigs, _instanceRoot.Get(), _audioMixer.Get());
}

AudioAgent* AudioModuleImp::Play(AudioType type, const std::string& path, bool bLoop, float volume, bool bAsync,
                                 bool bInPool) {
    AudioCategory* category = Category(type);
    if (category == nullptr) return nullptr;
    AudioAgent* agent = category->Play(path, bAsync, bInPool);
    if (agent != nullptr) {
        // Set after the slot is chosen, so a reused agent takes this request's loop flag and
        // volume rather than the previous sound's.
        agent->SetIsLoop(bLoop);
        agent->SetVolume(volume);
    }
    return agent;
}

void AudioModuleImp::Stop(AudioType type, bool fadeout) {
    if (AudioCategory* category = Category(type)) category->Stop(fadeout);
}

void AudioModuleImp::StopAll(bool fadeout) {
    for (int index = 0; index < CategoryCount; ++index)
        Stop(static_cast<AudioType>(index), fadeout);
}

void AudioModuleImp::PutInAudioPool(const std::vector<std::string>& locations) {
    for (const std::string& location : locations) {
        // A location already pooled, or listed twice, is skipped, so the map holds one handle per
        // location.
        if (_audioClipPool.find(location) != _audioClipPool.end()) continue;
        auto handle = GameModule::Resource()->LoadAssetGetOperation<engine::AudioClip>(location);
        if (handle == nullptr) continue;
        // A failed load is not kept: it would stand for the clip until removed.
        if (!handle->IsValid() || handle->AssetObject() == nullptr) {
            handle->Release();
            Log::Warning("Can not load audio clip '{0}'.", location);
            continue;
        }
        _audioClipPool.emplace(location, std::move(handle));
    }
}

void AudioModuleImp::RemoveClipFromPool(const std::vector<std::string>& locations) {
    for (const std::string& location : locations) {
        auto it = _audioClipPool.find(location);
        if (it == _audioClipPool.end()) continue;
        // Released before the erase, because the iterator and the handle it leads to are gone
        // afterwards.
        it->second->Release();
        _audioClipPool.erase(it);
    }
}

void AudioModuleImp::CleanSoundPool() {
    // Handles need an explicit Release here; clearing the map only drops the shared pointers.
    for (auto& [location, handle] : _audioClipPool)
        handle->Release();
    _audioClipPool.clear();
}

} // namespace VovavAzurav
