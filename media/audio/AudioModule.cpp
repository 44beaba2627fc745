/*
 * Bridges the scene and the audio implementation in three steps that depend on their order.
 * LoadSettings stores names and configurations, Awake turns the names into a mixer and a parent
 * transform, and Start fetches the implementation and passes everything to its Initialize. After
 * that the playback and volume methods forward through Imp, which throws while the implementation
 * pointer is null; Play tests the pointer itself instead. A mixer loaded by name is owned by this
 * component, and the implementation gets it as a raw pointer.
 */
#include "media/audio/AudioModule.h"

#include <stdexcept>

#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "media/audio/AudioModuleImp.h"

ENGINE_REGISTER_TYPE(VovavAzurav::AudioModule, "VovavAzurav.AudioModule", VovavAzurav::Module)

namespace VovavAzurav {

AudioModule* GameModule::Audio() { return Cached<AudioModule>(Accessor::Audio); }

void AudioModule::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_AudioMixer", m_AudioMixerName);
    settings.Get("m_InstanceRoot", m_InstanceRootPath);
    nlohmann::json configs;
    settings.Get("m_AudioGroupConfigs", configs);
    // A null value leaves the present list as it is, whereas an empty array goes on to clear it.
    if (configs.is_null()) return;
    if (!configs.is_array()) settings.Fail("m_AudioGroupConfigs", "an array of audio group configurations");
    m_AudioGroupConfigs.clear();
    for (const auto& entry : configs) {
        try {
            m_AudioGroupConfigs.push_back(AudioGroupConfig::FromJson(entry));
        } catch (const std::invalid_argument& e) {
            // The exception text already names the bad field, so it is passed on under the
            // setting's key.
            settings.Fail("m_AudioGroupConfigs", e.what());
        }
    }
}

void AudioModule::Awake() {
    Module::Awake();
    // A mixer set through SetMAudioMixer before this point wins over the scene's name. If the load
    // yields null, the reference stays null and AudioModuleImp picks a mixer itself.
    if (!m_AudioMixerName.empty() && m_AudioMixer == nullptr) {
        m_ownedMixer = engine::AudioMixer::LoadBuiltin(m_AudioMixerName);
        m_AudioMixer.Reset(m_ownedMixer.get());
    }
    if (!m_InstanceRootPath.empty() && m_InstanceRoot == nullptr) {
        engine::Transform* root = transform()->Find(m_InstanceRootPath);
        if (root == nullptr) {
            engine::Debug::LogError("AudioModule: 'm_InstanceRoot' names no object at '" + m_InstanceRootPath + "'");
        }
        // A failed lookup is only logged: the reference stays null, and Start then makes a root
        // under this object.
        m_InstanceRoot.Reset(root);
    }
}

void AudioModule::Start() {
    // An implementation already set with SetAudioModuleImp is kept; ModuleImpSystem is asked only
    // when there is none.
    if (m_AudioModuleImp == nullptr) m_AudioModuleImp = ModuleImpSystem::GetModule<VovavAzurav::AudioModuleImp>();
    if (m_InstanceRoot == nullptr) {
        auto* root = engine::GameObject::Create(InstanceRootName, transform());
        root->transform()->SetLocalScale(engine::Vector3::One());
        m_InstanceRoot.Reset(root->transform());
    }
    // Has to come last, once the implementation and the root are set. AudioModuleImp copies the
    // list, so later edits to AudioGroupConfigs() do not reach it.
    Imp().Initialize(&m_AudioGroupConfigs, m_InstanceRoot.Get(), m_AudioMixer.Get());
}

// When the scene gave no mixer, AudioModuleImp finds one itself and the cast reaches it; another
// implementation, or a null pointer, gives null.
engine::AudioMixer* AudioModule::MAudioMixer() const {
    if (engine::AudioMixer* own = m_AudioMixer.Get()) return own;
    auto* imp = dynamic_cast<VovavAzurav::AudioModuleImp*>(m_AudioModuleImp);
    return imp != nullptr ? imp->AudioMixer() : nullptr;
}

// Turns a null implementation into an exception in one place, so the forwarders below hold no
// checks of their own.
IAudioModule& AudioModule::Imp() const {
    if (m_AudioModuleImp == nullptr) throw VovavAzuravException("Audio module is invalid.");
    return *m_AudioModuleImp;
}

float AudioModule::Volume() const { return Imp().Volume(); }
void AudioModule::SetVolume(float value) { Imp().SetVolume(value); }
bool AudioModule::Enable() const { return Imp().Enable(); }
void AudioModule::SetEnable(bool value) { Imp().SetEnable(value); }
float AudioModule::MusicVolume() const { return Imp().MusicVolume(); }
void AudioModule::SetMusicVolume(float value) { Imp().SetMusicVolume(value); }
float AudioModule::SoundVolume() const { return Imp().SoundVolume(); }
void AudioModule::SetSoundVolume(float value) { Imp().SetSoundVolume(value); }
float AudioModule::UISoundVolume() const { return Imp().UISoundVolume(); }
void AudioModule::SetUISoundVolume(float value) { Imp().SetUISoundVolume(value); }
float AudioModule::VoiceVolume() const { return Imp().VoiceVolume(); }
void AudioModule::SetVoiceVolume(float value) { Imp().SetVoiceVolume(value); }
bool AudioModule::MusicEnable() const { return Imp().MusicEnable(); }
void AudioModule::SetMusicEnable(bool value) { Imp().SetMusicEnable(value); }
bool AudioModule::SoundEnable() const { return Imp().SoundEnable(); }
void AudioModule::SetSoundEnable(bool value) { Imp().SetSoundEnable(value); }
bool AudioModule::UISoundEnable() const { return Imp().UISoundEnable(); }
void AudioModule::SetUISoundEnable(bool value) { Imp().SetUISoundEnable(value); }
bool AudioModule::VoiceEnable() const { return Imp().VoiceEnable(); }
void AudioModule::SetVoiceEnable(bool value) { Imp().SetVoiceEnable(value); }

void AudioModule::Restart() { Imp().Restart(); }

AudioAgent* AudioModule::Play(AudioType type, const std::string& path, bool bLoop, float volume, bool bAsync,
                              bool bInPool) {
    if (m_AudioModuleImp == nullptr) return nullptr;
    return m_AudioModuleImp->Play(type, path, bLoop, volume, bAsync, bInPool);
}

void AudioModule::Stop(AudioType type, bool fadeout) { Imp().Stop(type, fadeout); }
void AudioModule::StopAll(bool fadeout) { Imp().StopAll(fadeout); }
void AudioModule::PutInAudioPool(const std::vector<std::string>& locations) { Imp().PutInAudioPool(locations); }
void AudioModule::RemoveClipFromPool(const std::vector<std::string>& locations) { Imp().RemoveClipFromPool(locations); }
void AudioModule::CleanSoundPool() { Imp().CleanSoundPool(); }

} // namespace VovavAzurav
