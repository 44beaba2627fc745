#pragma once
// The scripts' sound shortcuts: three fixed sources found below the component's object when it wakes
// (children "ButtonClicked", "ButtonClose" and "Music") and a pool of effect sources. The fixed sources
// are process-wide: the last AudioMgr to wake sets them, and they stay after it is gone (reading null once
// their objects are destroyed).
//
// Scene settings: "sourcePool" (array of texts): paths below this object of the effect sources' objects.
// Console lines go straight to the engine console. Main thread only.

#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

class AudioMgr : public engine::Behaviour {
    ENGINE_TYPE(AudioMgr)
public:
    static constexpr const char* ButtonClickedName = "ButtonClicked";
    static constexpr const char* ButtonCloseName = "ButtonClose";
    static constexpr const char* MusicName = "Music";
    static constexpr int CloseButtonType = 1; // buttonType that selects the close sound

    void LoadSettings(const engine::Settings& settings) override;
    // Resolves the pool's paths and takes the three named children's sources into the statics.
    void Awake() override;

    // Plays the click sound; nothing without one.
    static void PlayBtnSound();
    // 1 plays the close sound, any other value the click sound.
    static void PlayBtnSoundByType(int buttonType);
    // Plays `clip` on the first pool source that is not playing (the first source when all are), with
    // `speed` as pitch and `volume`; with `interrupts` the playing pool sources are paused first. Nothing
    // with an empty pool.
    void PlayEffect(engine::AudioClip* clip, bool interrupts, float volume, float speed);
    // Pauses every pool source that is playing.
    void PauseAllOthers();
    // Sets the music source's clip and plays it.
    void PlayMusic(engine::AudioClip* clip);
    // Pauses the music when it plays.
    void StopMusic();
    // Plays the music source; without a clip it first logs "audioClip == null 无法继续播放" as an error.
    void RePlayMusic();
    void MuteMusic(bool flag);
    // Mutes or unmutes the pool and both button sources.
    void MuteEffect(bool flag);
    void MusicVolume(float volume);
    // The volume of the pool and both button sources.
    void EffectVolume(float volume);
    // The pitch of the pool sources only.
    void ChangeAudioSpeed(float value);

    // The effect sources, in order; destroyed ones read null and are skipped.
    const std::vector<engine::Ref<engine::AudioSource>>& sourcePool() const { return m_sourcePool; }
    void SetSourcePool(std::vector<engine::AudioSource*> sources);

    // The fixed sources; null while unset or destroyed.
    static engine::AudioSource* btnAudioSource();
    static engine::AudioSource* btnCloseAudioSource();
    static engine::AudioSource* musicSource();

private:
    std::vector<std::string> m_sourcePoolPaths;
    std::vector<engine::Ref<engine::AudioSource>> m_sourcePool;
};
