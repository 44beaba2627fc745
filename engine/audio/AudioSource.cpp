/*
 * Models playback as two flags and a position in seconds. Play() starts from 0, Update() moves the
 * position by scaled frame time and wraps or stops at the clip's end, and Stop() resets all three.
 * The level is worked out on request from the source, the listener and the mixer group, so volume
 * changes need no update.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Clock.h"
#include "engine/audio/AudioListener.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AudioSource, "engine.AudioSource", engine::Behaviour)

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), m_clip(other.m_clip), m_output(other.m_output), m_playOnAwake(other.m_playOnAwake),
      m_loop(other.m_loop), m_mute(other.m_mute), m_volume(other.m_volume), m_pitch(other.m_pitch),
      m_priority(other.m_priority), m_spatialBlend(other.m_spatialBlend), m_rolloffMode(other.m_rolloffMode),
      m_minDistance(other.m_minDistance), m_maxDistance(other.m_maxDistance) {}

void AudioSource::LoadSettings(const Settings& settings) {
    settings.Get("m_PlayOnAwake", m_playOnAwake);
    settings.Get("m_Loop", m_loop);
    settings.Get("m_Mute", m_mute);
    // Volume, priority and spatial blend go through a local and their setters, which clamp them;
    // the other settings are stored as read.
    float volume = m_volume;
    settings.Get("m_Volume", volume);
    SetVolume(volume);
    settings.Get("m_Pitch", m_pitch);
    int priority = m_priority;
    settings.Get("m_Priority", priority);
    SetPriority(priority);
    float spatialBlend = m_spatialBlend;
    settings.Get("m_SpatialBlend", spatialBlend);
    SetSpatialBlend(spatialBlend);
    settings.Get("m_RolloffMode", m_rolloffMode);
    settings.Get("m_MinDistance", m_minDistance);
    settings.Get("m_MaxDistance", m_maxDistance);
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip != nullptr) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!isPlaying()) return;
    AudioClip* current = m_clip.Get();
    if (current == nullptr) {
        Stop();
        return;
    }
    // A negative pitch counts as 0, so the position holds and does not run backwards.
    const float advance = Time::deltaTime() * std::max(m_pitch, 0.0f);
    m_time += advance;
    const float length = current->length();
    if (m_time < length) return;
    // A looping clip of zero length stops, since fmod by 0 has no usable result.
    if (m_loop && length > 0) {
        // Keeps the overshoot so that loops stay in time: at length 2, a position of 2.3 becomes
        // 0.3, and a long step to 5.1 becomes 1.1.
        m_time = std::fmod(m_time, length);
        return;
    }
    Stop();
}

void AudioSource::SetClip(AudioClip* value) {
    // Setting the same clip again leaves playback running.
    if (value == m_clip.Get()) return;
    Stop();
    m_clip.Reset(value);
}

void AudioSource::Play() {
    if (m_clip == nullptr) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    m_playing = true;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Pause() {
    // m_playing stays true during a pause, so UnPause() only has to clear the other flag.
    if (isPlaying()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

void AudioSource::SetTime(float seconds) {
    const AudioClip* current = m_clip.Get();
    const float length = current != nullptr ? current->length() : 0.0f;
    m_time = std::clamp(seconds, 0.0f, length);
}

void AudioSource::SetVolume(float value) { m_volume = std::clamp(value, 0.0f, 1.0f); }

void AudioSource::SetPriority(int value) { m_priority = std::clamp(value, 0, kMaxPriority); }

void AudioSource::SetSpatialBlend(float value) { m_spatialBlend = std::clamp(value, 0.0f, 1.0f); }

float AudioSource::audibleVolume() const {
    if (!isPlaying() || m_mute) return 0;
    float level = m_volume * AudioListener::volume();
    // Without a group the level passes unchanged. A volume of 0.5, a listener at 0.8 and a group
    // gain of 0.5 give 0.2.
    if (const AudioMixerGroup* group = m_output.Get()) level *= group->gain();
    return level;
}

} // namespace engine
