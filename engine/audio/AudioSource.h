#pragma once
// A headless audio source: plays one clip, advanced by the engine clock's game time (scaled delta × pitch).
// A source that plays a clip of length L stops by itself after L seconds unless it loops. Nothing is
// rendered; `audibleVolume()` says how loud it would be.
//
// Scene settings (all optional): "m_PlayOnAwake", "m_Loop", "m_Mute", "m_Volume", "m_Pitch", "m_Priority",
// "m_SpatialBlend", "m_RolloffMode" (integer), "m_MinDistance", "m_MaxDistance".

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace engine {

// How a 3D source fades with distance.
enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource final : public Behaviour {
    ENGINE_TYPE(AudioSource)
public:
    static constexpr int kDefaultPriority = 128; // 0 is the highest priority
    static constexpr int kMaxPriority = 256;
    static constexpr float kDefaultMinDistance = 1;   // world units
    static constexpr float kDefaultMaxDistance = 500; // world units

    AudioSource() = default;
    // A copy has the same clip, routing and settings but is stopped at 0.
    AudioSource(const AudioSource& other);

    void LoadSettings(const Settings& settings) override;
    // Starts the clip when `playOnAwake` is set.
    void OnEnable() override;
    // A disabled source or inactive object stops, as playback needs a live source.
    void OnDisable() override;
    // Advances the playback position.
    void Update() override;

    // The clip; null for none. Held weakly: a destroyed clip reads null and the source stops.
    AudioClip* clip() const { return m_clip.Get(); }
    // Changing the clip stops the source.
    void SetClip(AudioClip* value);
    // The mixer group the source is routed to; null for the listener directly.
    AudioMixerGroup* outputAudioMixerGroup() const { return m_output.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* value) { m_output.Reset(value); }

    // Plays the clip from the start (also when paused or playing). Without a clip, or on a source that is
    // not active and enabled, nothing plays (the latter is logged as a warning).
    void Play();
    // Stops and rewinds to 0.
    void Stop();
    // Holds the position; `isPlaying` is false while paused. Only a playing source pauses.
    void Pause();
    // Resumes a paused source from its position.
    void UnPause();
    // True while the clip advances (not paused, not stopped).
    bool isPlaying() const { return m_playing && !m_paused; }
    // True while paused by Pause().
    bool isPaused() const { return m_paused; }

    // Playback position in seconds; setting clamps to 0..clip length (0 without clip).
    float time() const { return m_time; }
    void SetTime(float seconds);
    bool loop() const { return m_loop; }
    void SetLoop(bool value) { m_loop = value; }
    bool mute() const { return m_mute; }
    void SetMute(bool value) { m_mute = value; }
    // Linear volume 0..1; setting clamps.
    float volume() const { return m_volume; }
    void SetVolume(float value);
    // Playback speed factor; the clock advances by delta × pitch (0 or less holds the position).
    float pitch() const { return m_pitch; }
    void SetPitch(float value) { m_pitch = value; }
    // 0 (highest) .. 256 (lowest); setting clamps.
    int priority() const { return m_priority; }
    void SetPriority(int value);
    // 0 = 2D .. 1 = fully 3D; setting clamps.
    float spatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float value);
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool value) { m_playOnAwake = value; }
    AudioRolloffMode rolloffMode() const { return m_rolloffMode; }
    void SetRolloffMode(AudioRolloffMode value) { m_rolloffMode = value; }
    float minDistance() const { return m_minDistance; }
    void SetMinDistance(float value) { m_minDistance = value; }
    float maxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float value) { m_maxDistance = value; }

    // How loud the source is right now: 0 unless playing; otherwise volume × listener volume × the gain of
    // its mixer group chain, 0 when muted.
    float audibleVolume() const;

private:
    Ref<AudioClip> m_clip;
    Ref<AudioMixerGroup> m_output;
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0; // seconds into the clip
    bool m_playOnAwake = true;
    bool m_loop = false;
    bool m_mute = false;
    float m_volume = 1;
    float m_pitch = 1;
    int m_priority = kDefaultPriority;
    float m_spatialBlend = 0;
    AudioRolloffMode m_rolloffMode = AudioRolloffMode::Logarithmic;
    float m_minDistance = kDefaultMinDistance;
    float m_maxDistance = kDefaultMaxDistance;
};

} // namespace engine
