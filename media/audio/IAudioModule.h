#pragma once
// The audio module's operations (implemented by AudioModuleImp, fronted by AudioModule).

#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "media/audio/AudioGroupConfig.h"
#include "media/audio/AudioType.h"

namespace engine {
class AudioMixer;
class Transform;
} // namespace engine

namespace VovavAzurav {

class AudioAgent;

class IAudioModule {
    ENGINE_INTERFACE(IAudioModule)
public:
    static constexpr float MinCategoryVolume = 0.0001f; // the floor of a category volume (-80 dB)
    static constexpr float MutedDecibels = -80;         // what a disabled music category is set to

    virtual ~IAudioModule() = default;

    // The listener's master volume (linear); setting it sets the engine's listener volume.
    virtual float Volume() const = 0;
    virtual void SetVolume(float value) = 0;
    // Listener on (at Volume) or off (0).
    virtual bool Enable() const = 0;
    virtual void SetEnable(bool value) = 0;
    // Category volumes, linear; set clamps to [0.0001, 1] and writes "<Type>Volume" = 20·log10(v) dB.
    virtual float MusicVolume() const = 0;
    virtual void SetMusicVolume(float value) = 0;
    virtual float SoundVolume() const = 0;
    virtual void SetSoundVolume(float value) = 0;
    virtual float UISoundVolume() const = 0;
    virtual void SetUISoundVolume(float value) = 0;
    virtual float VoiceVolume() const = 0;
    virtual void SetVoiceVolume(float value) = 0;
    // True when "MusicVolume" can be read and is above -80 dB; set enables the category and writes the
    // parameter (the stored volume in dB, or -80).
    virtual bool MusicEnable() const = 0;
    virtual void SetMusicEnable(bool value) = 0;
    // The category's enable flag only (the mixer is untouched); disabling stops its agents at once.
    virtual bool SoundEnable() const = 0;
    virtual void SetSoundEnable(bool value) = 0;
    virtual bool UISoundEnable() const = 0;
    virtual void SetUISoundEnable(bool value) = 0;
    virtual bool VoiceEnable() const = 0;
    virtual void SetVoiceEnable(bool value) = 0;

    // Builds the four categories. `audioGroupConfigs` null raises "AudioGroupConfig[] is invalid."; a
    // type without configuration raises too. `instanceRoot` and `audioMixer` may be null (then the audio
    // component's "AudioModule Instances" and the built-in mixer "AudioMixer" are used). Borrowed.
    virtual void Initialize(const std::vector<AudioGroupConfig>* audioGroupConfigs, engine::Transform* instanceRoot,
                            engine::AudioMixer* audioMixer) = 0;
    // Empties the clip pool, destroys every agent and initialises again with the stored configurations.
    virtual void Restart() = 0;
    // Plays `path` in the category of `type`; the agent (owned by the module, valid until Restart) or null
    // when the category is disabled or has no agent.
    virtual AudioAgent* Play(AudioType type, const std::string& path, bool bLoop = false, float volume = 1,
                             bool bAsync = false, bool bInPool = false) = 0;
    // Stops every agent of the category (over 0.2 s with `fadeout`).
    virtual void Stop(AudioType type, bool fadeout) = 0;
    virtual void StopAll(bool fadeout) = 0;
    // Loads each location not yet pooled, synchronously, and keeps its handle.
    virtual void PutInAudioPool(const std::vector<std::string>& locations) = 0;
    // Releases and forgets the pooled handles of these locations.
    virtual void RemoveClipFromPool(const std::vector<std::string>& locations) = 0;
    // Releases every pooled handle.
    virtual void CleanSoundPool() = 0;
};

} // namespace VovavAzurav
