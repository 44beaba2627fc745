#pragma once
// The audio module's implementation: four categories (one per AudioType), the category volumes as mixer
// parameters in decibels, and the clip pool of package handles by location. Updated every frame with the
// game-time elapse. Made by ModuleImpSystem ("VovavAzurav.AudioModuleImp").

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "framework/module/ModuleImp.h"
#include "media/audio/AudioCategory.h"
#include "media/audio/IAudioModule.h"
#include "packages/assetpkg/Handles.h"

namespace VovavAzurav {

class AudioModule;

class AudioModuleImp : public ModuleImp, public IAudioModule {
    ENGINE_TYPE(AudioModuleImp)
public:
    static constexpr const char* BuiltinMixerName = "AudioMixer"; // loaded when no mixer is given
    static constexpr int CategoryCount = static_cast<int>(AudioType::Max);

    int Priority() const override { return 0; }
    // Updates every category with the game-time elapse.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // StopAll(false), then CleanSoundPool().
    void Shutdown() override;

    float Volume() const override { return _volume; }
    void SetVolume(float value) override;
    bool Enable() const override { return _enable; }
    void SetEnable(bool value) override;
    float MusicVolume() const override { return CategoryVolume(AudioType::Music); }
    void SetMusicVolume(float value) override { SetCategoryVolume(AudioType::Music, value); }
    float SoundVolume() const override { return CategoryVolume(AudioType::Sound); }
    void SetSoundVolume(float value) override { SetCategoryVolume(AudioType::Sound, value); }
    float UISoundVolume() const override { return CategoryVolume(AudioType::UISound); }
    void SetUISoundVolume(float value) override { SetCategoryVolume(AudioType::UISound, value); }
    float VoiceVolume() const override { return CategoryVolume(AudioType::Voice); }
    void SetVoiceVolume(float value) override { SetCategoryVolume(AudioType::Voice, value); }
    bool MusicEnable() const override;
    void SetMusicEnable(bool value) override;
    bool SoundEnable() const override { return CategoryEnable(AudioType::Sound); }
    void SetSoundEnable(bool value) override { SetCategoryEnable(AudioType::Sound, value); }
    bool UISoundEnable() const override { return CategoryEnable(AudioType::UISound); }
    void SetUISoundEnable(bool value) override { SetCategoryEnable(AudioType::UISound, value); }
    bool VoiceEnable() const override { return CategoryEnable(AudioType::Voice); }
    void SetVoiceEnable(bool value) override { SetCategoryEnable(AudioType::Voice, value); }

    void Initialize(const std::vector<AudioGroupConfig>* audioGroupConfigs, engine::Transform* instanceRoot,
                    engine::AudioMixer* audioMixer) override;
    void Restart() override;
    AudioAgent* Play(AudioType type, const std::string& path, bool bLoop = false, float volume = 1, bool bAsync = false,
                     bool bInPool = false) override;
    void Stop(AudioType type, bool fadeout) override;
    void StopAll(bool fadeout) override;
    void PutInAudioPool(const std::vector<std::string>& locations) override;
    void RemoveClipFromPool(const std::vector<std::string>& locations) override;
    void CleanSoundPool() override;

    // The mixer in use; null before Initialize.
    engine::AudioMixer* AudioMixer() const { return _audioMixer.Get(); }
    // The parent of the category objects; null before Initialize.
    engine::Transform* InstanceRoot() const { return _instanceRoot.Get(); }
    // The category of `type`; null before Initialize or for Max.
    AudioCategory* Category(AudioType type) const;
    // Pooled clip handles by location.
    std::map<std::string, std::shared_ptr<assetpkg::AssetHandle>, std::less<>>& AudioClipPool() {
        return _audioClipPool;
    }

private:
    float CategoryVolume(AudioType type) const { return _categoriesVolume[static_cast<size_t>(type)]; }
    void SetCategoryVolume(AudioType type, float value);
    bool CategoryEnable(AudioType type) const;
    void SetCategoryEnable(AudioType type, bool value);

    engine::Ref<engine::AudioMixer> _audioMixer;
    std::unique_ptr<engine::AudioMixer> _ownedMixer; // the built-in mixer when none was given
    engine::Ref<engine::Transform> _instanceRoot;
    std::vector<AudioGroupConfig> _audioGroupConfigs;
    float _volume = 1;
    bool _enable = true;
    std::array<std::unique_ptr<AudioCategory>, CategoryCount> _audioCategories;
    std::array<float, CategoryCount> _categoriesVolume{1, 1, 1, 1};
    std::map<std::string, std::shared_ptr<assetpkg::AssetHandle>, std::less<>> _audioClipPool;
};

} // namespace VovavAzurav
