/*
 * Routes sound calls to audio sources. Awake turns the paths read by LoadSettings into the effect
 * pool, so the settings must be loaded first, and looks up three named children for the click,
 * close and music sources. Those three sit in one static shared by all instances, which lets the
 * button sounds play without an instance, while the pool belongs to each component. The playback
 * and adjustment methods read the references anew on each call and pass over null ones.
 */
#include "ui/extension/AudioMgr.h"

#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"

ENGINE_REGISTER_TYPE(AudioMgr, "AudioMgr", engine::Behaviour)

namespace {

struct FixedSources {
    engine::Ref<engine::AudioSource> button;
    engine::Ref<engine::AudioSource> close;
    engine::Ref<engine::AudioSource> music;
};

// Built on the first call, so the static methods can run before any AudioMgr has woken; they then
// find null sources.
FixedSources& Fixed() {
    static FixedSources sources;
    return sources;
}

void Play(engine::AudioSource* source) {
    if (source != nullptr) source->Play();
}

} // namespace

void AudioMgr::LoadSettings(const engine::Settings& settings) { settings.Get("sourcePool", m_sourcePoolPaths); }

void AudioMgr::Awake() {
    // Without configured paths, a pool given earlier through SetSourcePool is kept.
    if (!m_sourcePoolPaths.empty()) {
        m_sourcePool.clear();
        for (const std::string& path : m_sourcePoolPaths) {
            engine::Transform* found = transform()->Find(path);
            auto* source = found != nullptr ? found->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
            if (source == nullptr)
                engine::Debug::LogError("AudioMgr: 'sourcePool' names no audio source at '" + path + "'");
            // A failed lookup still adds a null entry, so pool indexes stay in step with
            // m_sourcePoolPaths.
            m_sourcePool.emplace_back(source);
        }
    }
    auto child = [this](const char* name) -> engine::AudioSource* {
        engine::Transform* found = transform()->FindChild(name);
        auto* source = found != nullptr ? found->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
        if (source == nullptr)
            engine::Debug::LogError(std::string("AudioMgr: no audio source on the child '") + name + "'");
        return source;
    };
    // All three are reset even when a lookup failed: waking an instance without a "Music" child
    // clears the music source that an earlier instance had set.
    FixedSources& fixed = Fixed();
    fixed.button.Reset(child(ButtonClickedName));
    fixed.close.Reset(child(ButtonCloseName));
    fixed.music.Reset(child(MusicName));
}

void AudioMgr::PlayBtnSound() { Play(btnAudioSource()); }

void AudioMgr::PlayBtnSoundByType(int buttonType) {
    Play(buttonType == CloseButtonType ? btnCloseAudioSource() : btnAudioSource());
}

void AudioMgr::PlayEffect(engine::AudioClip* clip, bool interrupts, float volume, float speed) {
    // Pausing comes before the search, so the search sees the state of the pool after the pause.
    if (interrupts) PauseAllOthers();
    engine::AudioSource* chosen = nullptr;
    engine::AudioSource* first = nullptr;
    for (const auto& ref : m_sourcePool) {
        engine::AudioSource* source = ref.Get();
        if (source == nullptr) continue;
        // The fallback when no source is free: with A and B both playing, chosen stays null and A
        // is taken over. With only A playing, B is chosen.
        if (first == nullptr) first = source;
        if (!source->isPlaying()) {
            chosen = source;
            break;
        }
    }
    if (chosen == nullptr) chosen = first;
    if (chosen == nullptr) return;
    // Clip, pitch and volume are overwritten on each play, so what EffectVolume or
    // ChangeAudioSpeed set on a pool source lasts until it is chosen here again. The mute flag is
    // left as it is.
    chosen->SetClip(clip);
    chosen->SetPitch(speed);
    chosen->SetVolume(volume);
    chosen->Play();
}

void AudioMgr::PauseAllOthers() {
    for (const auto& ref : m_sourcePool) {
        if (engine::AudioSource* source = ref.Get(); source != nullptr && source->isPlaying()) source->Pause();
    }
}

void AudioMgr::PlayMusic(engine::AudioClip* clip) {
    engine::AudioSource* music = musicSource();
    if (music == nullptr) return;
    music->SetClip(clip);
    music->Play();
}

void AudioMgr::StopMusic() {
    // The clip stays set, so RePlayMusic can start the source again without being given one.
    if (engine::AudioSource* music = musicSource(); music != nullptr && music->isPlaying()) music->Pause();
}

void AudioMgr::RePlayMusic() {
    engine::AudioSource* music = musicSource();
    if (music == nullptr || music->clip() == nullptr) engine::Debug::LogError("audioClip == null 无法继续播放");
    Play(music);
}

void AudioMgr::MuteMusic(bool flag) {
    if (engine::AudioSource* music = musicSource()) music->SetMute(flag);
}

void AudioMgr::MuteEffect(bool flag) {
    for (const auto& ref : m_sourcePool) {
        if (engine::AudioSource* source = ref.Get()) source->SetMute(flag);
    }
    // The button sources are shared, so this reaches the clicks of every AudioMgr, while the loop
    // above touches this instance's pool only.
    if (engine::AudioSource* button = btnAudioSource()) button->SetMute(flag);
    if (engine::AudioSource* close = btnCloseAudioSource()) close->SetMute(flag);
}

void AudioMgr::MusicVolume(float volume) {
    if (engine::AudioSource* music = musicSource()) music->SetVolume(volume);
}

void AudioMgr::EffectVolume(float volume) {
    for (const auto& ref : m_sourcePool) {
        if (engine::AudioSource* source = ref.Get()) source->SetVolume(volume);
    }
    if (engine::AudioSource* button = btnAudioSource()) button->SetVolume(volume);
    if (engine::AudioSource* close = btnCloseAudioSource()) close->SetVolume(volume);
}

void AudioMgr::ChangeAudioSpeed(float value) {
    for (const auto& ref : m_sourcePool) {
        if (engine::AudioSource* source = ref.Get()) source->SetPitch(value);
    }
}

void AudioMgr::SetSourcePool(std::vector<engine::AudioSource*> sources) {
    // Replaces the whole pool, keeping order and null entries. New sources do not take over an
    // earlier mute, volume or pitch setting.
    m_sourcePool.clear();
    for (engine::AudioSource* source : sources)
        m_sourcePool.emplace_back(source);
}

engine::AudioSource* AudioMgr::btnAudioSource() { return Fixed().button.Get(); }
engine::AudioSource* AudioMgr::btnCloseAudioSource() { return Fixed().close.Get(); }
engine::AudioSource* AudioMgr::musicSource() { return Fixed().music.Get(); }
