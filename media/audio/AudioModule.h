#pragma once
// The scene component of the audio module (GameModule::Audio()): carries the scene settings and forwards
// every call to AudioModuleImp. It initialises the implementation when it starts.
//
// Scene settings (all optional):
//   "m_AudioMixer"        text: name of the built-in mixer resource ("<name>.mixer"); empty: the module's
//                         default mixer "AudioMixer"
//   "m_InstanceRoot"      text: path of the parent object for the audio objects, below this object; empty:
//                         "AudioModule Instances" is made under this object
//   "m_AudioGroupConfigs" array of AudioGroupConfig records (see AudioGroupConfig.h)
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/module/Module.h"
#include "media/audio/AudioGroupConfig.h"
#include "media/audio/AudioType.h"
#include "media/audio/IAudioModule.h"

namespace VovavAzurav {

class AudioAgent;

class AudioModule : public Module {
    ENGINE_TYPE(AudioModule)
public:
    static constexpr const char* InstanceRootName = "AudioModule Instances";

    void LoadSettings(const engine::Settings& settings) override;
    // Registers and resolves the scene references.
    void Awake() override;
    // Takes the implementation from ModuleImpSystem, makes the instance root when none is set and calls
    // Initialize with the settings.
    void Start() override;

    // The mixer in use: the one the scene named, else the implementation's; null before it is known.
    engine::AudioMixer* MAudioMixer() const;
    // Sets the mixer handed to Initialize (borrowed; the caller keeps it alive).
    void SetMAudioMixer(engine::AudioMixer* value) { m_AudioMixer.Reset(value); }
    // The parent of the audio objects; null before Start when the scene set none.
    engine::Transform* InstanceRoot() const { return m_InstanceRoot.Get(); }
    void SetInstanceRoot(engine::Transform* value) { m_InstanceRoot.Reset(value); }
    // The category configurations from the scene (editable before Start).
    std::vector<AudioGroupConfig>& AudioGroupConfigs() { return m_AudioGroupConfigs; }
    // The implementation; null before Start unless set.
    IAudioModule* AudioModuleImp() const { return m_AudioModuleImp; }
    void SetAudioModuleImp(IAudioModule* value) { m_AudioModuleImp = value; }

    // ---- forwarded to the implementation (see IAudioModule); raise "Audio module is invalid." before Start.
    float Volume() const;
    void SetVolume(float value);
    bool Enable() const;
    void SetEnable(bool value);
    float MusicVolume() const;
    void SetMusicVolume(float value);
    float SoundVolume() const;
    void SetSoundVolume(float value);
    float UISoundVolume() const;
    void SetUISoundVolume(float value);
    float VoiceVolume() const;
    void SetVoiceVolume(float value);
    bool MusicEnable() const;
    void SetMusicEnable(bool value);
    bool SoundEnable() const;
    void SetSoundEnable(bool value);
    bool UISoundEnable() const;
    void SetUISoundEnable(bool value);
    bool VoiceEnable() const;
    void SetVoiceEnable(bool value);

    void Restart();
    // Plays `path` in the category of `type` (see IAudioModule::Play); null when nothing plays, also
    // before Start (a sound asked for too early is dropped rather than raised).
    AudioAgent* Play(AudioType type, const std::string& path, bool bLoop = false, float volume = 1, bool bAsync = false,
                     bool bInPool = false);
    void Stop(AudioType type, bool fadeout);
    void StopAll(bool fadeout);
    void PutInAudioPool(const std::vector<std::string>& locations);
    void RemoveClipFromPool(const std::vector<std::string>& locations);
    void CleanSoundPool();

private:
    IAudioModule& Imp() const;

    std::string m_AudioMixerName;                     // built-in mixer named by the scene; empty for none
    std::string m_InstanceRootPath;                   // scene path of the instance root; empty for none
    std::unique_ptr<engine::AudioMixer> m_ownedMixer; // the scene's mixer, loaded when woken
    engine::Ref<engine::AudioMixer> m_AudioMixer;
    engine::Ref<engine::Transform> m_InstanceRoot;
    std::vector<AudioGroupConfig> m_AudioGroupConfigs;
    IAudioModule* m_AudioModuleImp = nullptr; // owned by ModuleImpSystem
};

} // namespace VovavAzurav
