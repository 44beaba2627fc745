#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Clock.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::LogType;

class AudioSourceTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        engine::AudioListener::ResetSettings();
        engine::Time::SetTimeScale(1);
        PlayerFixture::TearDown();
    }
    AudioSource* NewSource(const char* name = "Speaker") {
        AudioSource* source = GameObject::Create(name)->AddComponent<AudioSource>();
        source->SetClip(&clip);
        return source;
    }
    // Whole frames of the manual clock in `seconds`.
    static int Frames(float seconds) { return static_cast<int>(seconds / kFrameSeconds + 0.5f); }

    AudioClip clip{"beep", 1.0f};
};

TEST_F(AudioSourceTest, PlaybackFollowsGameTimeLoopAndPitch) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        float timeScale;
        float seconds; // unscaled seconds run after Play
        bool playing;
        float time; // expected position, seconds
    };
    const Case cases[] = {
        {"halfway", false, 1, 1, 0.5f, true, 0.5f},
        {"ends after its length", false, 1, 1, 1.1f, false, 0},
        {"loop wraps", true, 1, 1, 1.25f, true, 0.25f},
        {"double pitch ends early", false, 2, 1, 0.6f, false, 0},
        {"half time scale is half speed", false, 1, 0.5f, 1.5f, true, 0.75f},
        {"zero pitch holds", false, 0, 1, 2.0f, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.timeScale);
        AudioSource* source = NewSource();
        source->SetLoop(c.loop);
        source->SetPitch(c.pitch);
        RunFrames(1); // start the behaviour
        source->Play();
        RunFrames(Frames(c.seconds));
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_NEAR(source->time(), c.time, 0.02f);
        engine::Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayRestarts) {
    AudioSource* source = NewSource();
    RunFrames(1);
    source->Play();
    RunFrames(Frames(0.25f));
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    RunFrames(Frames(2.0f)); // a paused source neither advances nor ends
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    RunFrames(Frames(0.25f));
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    source->Pause(); // a stopped source does not become paused
    EXPECT_FALSE(source->isPaused());
}

TEST_F(AudioSourceTest, PlaysOnlyWithAClipOnALiveSource) {
    AudioSource* empty = GameObject::Create("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());

    AudioSource* source = NewSource();
    source->gameObject()->SetActive(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Logged(LogType::Warning, "Can not play a disabled audio source"));

    // Waking with a clip plays it (playOnAwake), going inactive stops it.
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetPlayOnAwake(false);
    source->gameObject()->SetActive(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ADestroyedOrChangedClipStopsTheSource) {
    auto doomed = std::make_unique<AudioClip>("long", 10.0f);
    AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(doomed.get());
    RunFrames(1);
    source->Play();
    RunFrames(2);
    doomed.reset();
    EXPECT_EQ(source->clip(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(source->isPlaying());

    source->SetClip(&clip);
    source->Play();
    AudioClip other("other", 2.0f);
    source->SetClip(&other);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AudibleVolumeCombinesSourceListenerAndMixerGroups) {
    engine::AudioMixer mixer("mix");
    engine::AudioMixerGroup* music = mixer.AddGroup("Master", "Music");
    ASSERT_TRUE(mixer.ExposeParameter("MusicVolume", 0, "Master/Music"));
    ASSERT_TRUE(mixer.ExposeParameter("MasterVolume", 0, "Master"));
    AudioSource* source = NewSource();
    source->SetOutputAudioMixerGroup(music);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0); // not playing
    source->Play();
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0.5f);
    engine::AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0.25f);
    mixer.SetFloat("MusicVolume", -20);       // ×0.1
    mixer.SetFloat("MasterVolume", -6.0206f); // ×0.5
    EXPECT_NEAR(source->audibleVolume(), 0.0125f, 1e-5f);
    source->SetMute(true);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0);
}

TEST_F(AudioSourceTest, SettersClampToTheirRanges) {
    AudioSource* source = NewSource();
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    source->SetVolume(-1);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    source->SetSpatialBlend(2);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1);
    source->SetPriority(-5);
    EXPECT_EQ(source->priority(), 0);
    source->SetPriority(999);
    EXPECT_EQ(source->priority(), AudioSource::kMaxPriority);
    source->SetTime(5);
    EXPECT_FLOAT_EQ(source->time(), 1);
    engine::AudioListener::SetVolume(4);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
}

TEST_F(AudioSourceTest, ReadsSceneSettingsAndClonesStopped) {
    engine::Scene* scene = LoadScene(SceneJson({{{"name", "Speaker"},
                                                 {"components",
                                                  {{{"type", "engine.AudioSource"},
                                                    {"settings",
                                                     {{"m_PlayOnAwake", false},
                                                      {"m_Loop", true},
                                                      {"m_Volume", 0.25},
                                                      {"m_Pitch", 1.5},
                                                      {"m_Priority", 7},
                                                      {"m_SpatialBlend", 0.5},
                                                      {"m_RolloffMode", 1},
                                                      {"m_MinDistance", 2},
                                                      {"m_MaxDistance", 40}}}}}}}}));
    ASSERT_NE(scene, nullptr);
    GameObject* speaker = scene->GetRootGameObjects().front();
    auto* source = speaker->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake());
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_EQ(source->priority(), 7);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 0.5f);
    EXPECT_EQ(source->rolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(source->minDistance(), 2);
    EXPECT_FLOAT_EQ(source->maxDistance(), 40);

    source->SetClip(&clip);
    RunFrames(1);
    source->Play();
    GameObject* copy = engine::Instantiate(*speaker);
    auto* copied = copy->GetComponent<AudioSource>();
    EXPECT_EQ(copied->clip(), &clip);
    EXPECT_TRUE(copied->loop());
    EXPECT_FALSE(copied->isPlaying());
}

} // namespace
