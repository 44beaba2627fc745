/*
 * Runs a live audio module and checks the objects it builds, the volumes it stores and writes to
 * the mixer, and the lifetime of pooled clips. Most tests call StartAudio and then stop on
 * HasFailure, because a failed ASSERT inside that helper returns from the helper alone and would
 * let the test go on with null pointers. From there calls enter through `audio`, and their effects
 * are read back from `imp`, the agents, the mixer parameters, the static listener and the log.
 * Deferred destruction and the end of a clip need RunFrames; the other effects are checked
 * straight after the call.
 */
#include "media/audio/AudioModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/GameModule.h"
#include "media/audio/AudioData.h"
#include "tests/media/audio/AudioTestFixture.h"

namespace {

using namespace VovavAzurav;
using audio_test::AudioFixture;
using engine::LogType;

class AudioModuleTest : public AudioFixture {};

TEST_F(AudioModuleTest, StartBuildsFourCategoriesOfAgentsRoutedToTheirGroups) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(GameModule::Audio(), audio);
    ASSERT_NE(audio->InstanceRoot(), nullptr);
    EXPECT_EQ(audio->InstanceRoot()->gameObject()->Name(), "AudioModule Instances");
    EXPECT_EQ(audio->InstanceRoot()->parent(), audio->transform());
    EXPECT_EQ(imp->InstanceRoot(), audio->InstanceRoot());
    ASSERT_NE(audio->MAudioMixer(), nullptr); // the built-in "AudioMixer"

    // The path doubles as a check of the hierarchy: one object per category under the instance
    // root, with that category's agents below it, numbered from 0.
    engine::Transform* musicAgent =
        audio->InstanceRoot()->Find("Audio Category - Music/Audio Agent Helper - Music - 0");
    ASSERT_NE(musicAgent, nullptr);
    auto* musicSource = musicAgent->gameObject()->GetComponent<engine::AudioSource>();
    ASSERT_NE(musicSource, nullptr);
    EXPECT_FALSE(musicSource->playOnAwake());
    // The agent's own group wins over the category's: kMixer has a group for index 0 under
    // Master/Music, so agent 0 is routed there and not to Master/Music.
    EXPECT_EQ(musicSource->outputAudioMixerGroup()->path(), "Master/Music/Music - 0");
    // These three values come from the Music configuration, where audioRolloffMode 1 reads back as
    // Linear and the distances are 3 and 30.
    EXPECT_EQ(musicSource->rolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(musicSource->minDistance(), 3);
    EXPECT_FLOAT_EQ(musicSource->maxDistance(), 30);
    // An agent is identified by the instance id of the source it plays through, not by its index
    // in the category.
    EXPECT_EQ(Agent(AudioType::Music, 0)->InstanceId(), musicSource->GetInstanceID());

    // Without an agent group the category's group is used.
    EXPECT_EQ(Agent(AudioType::Sound, 1)->AudioResource()->outputAudioMixerGroup()->path(), "Master/Sound");
    EXPECT_NE(audio->InstanceRoot()->Find("Audio Category - Sound/Audio Agent Helper - Sound - 1"), nullptr);
    // Sound is configured with m_AgentHelperCount 2, the one category that can play two clips side
    // by side.
    EXPECT_EQ(Category(AudioType::Sound)->AudioAgents().size(), 2u);
    EXPECT_EQ(Category(AudioType::Voice)->AudioMixerGroup()->path(), "Master/Voice");

    // Stored from the configurations, not written to the mixer.
    EXPECT_FLOAT_EQ(audio->SoundVolume(), 0.5f);
    // The Music configuration gives no m_Volume, so 1 is the value used when the key is left out.
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 1);
    // Writing the stored 0.5 would have put the parameter near -6.02 dB; 0 dB shows that starting
    // leaves the mixer as it was.
    EXPECT_FLOAT_EQ(Decibels("SoundVolume"), 0);
}

TEST_F(AudioModuleTest, SceneNamedMixerAndInstanceRootAreUsed) {
    // The file has to exist before StartAudio loads the scene, since the m_AudioMixer setting
    // names it without its extension.
    root.Write("Data/Resources/Scene.mixer", R"({"groups": ["Master", "Master/Music"],
                                               "parameters": {"MusicVolume": {"group": "Master/Music"}}})");
    // The default mixer is written here as well, so finding "Scene" below proves that the setting
    // takes precedence and is not merely the one mixer available.
    StartAudio({{"m_AudioMixer", "Scene"}, {"m_InstanceRoot", "Speakers"}}, true, {{{"name", "Speakers"}}});
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(audio->InstanceRoot(), nullptr);
    EXPECT_EQ(audio->InstanceRoot()->gameObject()->Name(), "Speakers");
    EXPECT_NE(audio->InstanceRoot()->Find("Audio Category - Music"), nullptr);
    EXPECT_EQ(audio->MAudioMixer()->Name(), "Scene");
    EXPECT_EQ(imp->AudioMixer(), audio->MAudioMixer());
    // The scene's mixer has no Sound group: the category falls back to "Master".
    EXPECT_EQ(Category(AudioType::Sound)->AudioMixerGroup()->path(), "Master");
    EXPECT_EQ(Category(AudioType::Music)->AudioMixerGroup()->path(), "Master/Music");
}

TEST_F(AudioModuleTest, InitializeRejectsMissingConfigurations) {
    AudioModuleImp standalone;
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::AudioMixer mixer("mix");
    // A plain try block is used because the message is checked too; ADD_FAILURE covers the path
    // where nothing is thrown.
    try {
        standalone.Initialize(nullptr, holder->transform(), &mixer);
        ADD_FAILURE() << "accepted";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "AudioGroupConfig[] is invalid.");
    }
    // Three entries carry the types 0, 1 and 2, leaving out Voice, which is 3. The transform and
    // mixer are valid, so the short list is what gets rejected.
    std::vector<AudioGroupConfig> configs(3);
    for (int i = 0; i < 3; ++i)
        configs[i].AudioType = static_cast<AudioType>(i);
    EXPECT_THROW(standalone.Initialize(&configs, holder->transform(), &mixer), VovavAzuravException);
}

TEST_F(AudioModuleTest, WithoutAnyMixerTheCategoriesPlayThroughABareMaster) {
    // With no mixer file the module logs the failed load, warns, and still ends up with a usable
    // mixer object whose master group serves the categories.
    StartAudio({}, /*writeMixer=*/false);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(Logged(LogType::Error, "AudioMixer.mixer"));
    EXPECT_TRUE(Logged(LogType::Warning, "Audio mixer is invalid"));
    ASSERT_NE(audio->MAudioMixer(), nullptr);
    EXPECT_EQ(Category(AudioType::Music)->AudioMixerGroup(), audio->MAudioMixer()->masterGroup());
    audio->SetMusicVolume(0.5f); // no parameter to write: nothing breaks
    // MusicEnable is false although nobody disabled music, because there is no MusicVolume
    // parameter. Play still hands out an agent below, so false does not by itself mean that
    // playback is blocked.
    EXPECT_FALSE(audio->MusicEnable());
    ASSERT_NE(audio->Play(AudioType::Music, "Theme"), nullptr);
    EXPECT_TRUE(Agent(AudioType::Music, 0)->IsPlaying());
}

TEST_F(AudioModuleTest, CategoryVolumesAreClampedAndWrittenInDecibels) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    struct Case {
        float value;
        float stored;
        float decibels;
    };
    // Values are clamped to 0.0001..1 and then converted as 20 * log10(value): 0 becomes 0.0001
    // and gives -80 dB, 2 becomes 1 and gives 0 dB, 0.5 gives about -6.0206 dB and 0.1 gives -20
    // dB. The lower bound keeps the logarithm finite.
    const Case cases[] = {{0, 0.0001f, -80}, {2, 1, 0}, {0.5f, 0.5f, -6.0206f}, {0.1f, 0.1f, -20}};
    // Pairs a mixer parameter with the setter and getter that must act on it, so a property wired
    // to the wrong category fails under its own name.
    struct Property {
        const char* parameter;
        std::function<void(AudioModule&, float)> set;
        std::function<float(const AudioModule&)> get;
    };
    const Property properties[] = {
        {"MusicVolume", [](AudioModule& m, float v) { m.SetMusicVolume(v); },
         [](const AudioModule& m) { return m.MusicVolume(); }},
        {"SoundVolume", [](AudioModule& m, float v) { m.SetSoundVolume(v); },
         [](const AudioModule& m) { return m.SoundVolume(); }},
        {"UISoundVolume", [](AudioModule& m, float v) { m.SetUISoundVolume(v); },
         [](const AudioModule& m) { return m.UISoundVolume(); }},
        {"VoiceVolume", [](AudioModule& m, float v) { m.SetVoiceVolume(v); },
         [](const AudioModule& m) { return m.VoiceVolume(); }},
    };
    for (const auto& p : properties) {
        // Neighbouring cases expect different decibels, so a setter that did nothing could not
        // pass on the value left by the case before.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.parameter) + " " + std::to_string(c.value));
            p.set(*audio, c.value);
            EXPECT_FLOAT_EQ(p.get(*audio), c.stored);
            // The expected decibels are rounded to four decimals, hence the tolerance in place of
            // a float comparison.
            EXPECT_NEAR(Decibels(p.parameter), c.decibels, 1e-3f);
        }
    }
}

TEST_F(AudioModuleTest, ListenerVolumeFollowsVolumeAndEnable) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    audio->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(audio->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.6f);
    // Disabling silences the static listener but keeps the stored 0.6, which is what enabling
    // again brings back.
    audio->SetEnable(false);
    EXPECT_FALSE(audio->Enable());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(audio->Volume(), 0.6f);
    audio->SetEnable(true);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.6f);
}

TEST_F(AudioModuleTest, DisablingMusicStopsItAtOnceAndMutesTheParameter) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    // 0.1 gives -20 dB, which differs from both the muted -80 dB and the untouched 0 dB, so the
    // later check can tell a restored volume from a reset one.
    audio->SetMusicVolume(0.1f);
    AudioAgent* agent = audio->Play(AudioType::Music, "Long", true);
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->IsPlaying());
    EXPECT_TRUE(agent->IsLoop());
    EXPECT_TRUE(audio->MusicEnable());

    // No frame runs between this call and the checks, so the agent has to stop within the call
    // itself and not through a fade.
    audio->SetMusicEnable(false);
    EXPECT_FALSE(agent->IsPlaying());
    EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -80);
    EXPECT_FALSE(audio->MusicEnable());
    // While music is disabled Play returns null, so callers have to check the result before they
    // use the agent.
    EXPECT_EQ(audio->Play(AudioType::Music, "Long"), nullptr);

    audio->SetMusicEnable(true);
    // Enabling writes the volume set before the mute back to the parameter; the caller does not
    // have to set it again.
    EXPECT_NEAR(Decibels("MusicVolume"), -20, 1e-3f);
    EXPECT_TRUE(audio->MusicEnable());
    EXPECT_NE(audio->Play(AudioType::Music, "Long"), nullptr);
}

TEST_F(AudioModuleTest, OtherCategoryEnablesLeaveTheMixerAlone) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    struct Case {
        AudioType type;
        const char* parameter;
        std::function<void(AudioModule&, bool)> set;
        std::function<bool(const AudioModule&)> get;
    };
    const Case cases[] = {
        {AudioType::Sound, "SoundVolume", [](AudioModule& m, bool v) { m.SetSoundEnable(v); },
         [](const AudioModule& m) { return m.SoundEnable(); }},
        {AudioType::UISound, "UISoundVolume", [](AudioModule& m, bool v) { m.SetUISoundEnable(v); },
         [](const AudioModule& m) { return m.UISoundEnable(); }},
        {AudioType::Voice, "VoiceVolume", [](AudioModule& m, bool v) { m.SetVoiceEnable(v); },
         [](const AudioModule& m) { return m.VoiceEnable(); }},
    };
    // Unlike Music, these categories keep their enabled state apart from the mixer, so each pass
    // checks that playback stops while the parameter does not move.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        AudioAgent* agent = audio->Play(c.type, "Long");
        ASSERT_NE(agent, nullptr);
        c.set(*audio, false);
        EXPECT_FALSE(c.get(*audio));
        EXPECT_FALSE(agent->IsPlaying());
        // Still the 0 dB from the start. Muting through the mixer would have shown -80 here, as it
        // does for Music.
        EXPECT_FLOAT_EQ(Decibels(c.parameter), 0);
        EXPECT_EQ(audio->Play(c.type, "Long"), nullptr);
        c.set(*audio, true);
        EXPECT_TRUE(c.get(*audio));
    }
}

TEST_F(AudioModuleTest, PooledClipsLoadOnceAndStayLoadedWhenAgentsLetGo) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    // The last argument asks for the pooled clip. The pool is empty at this point, so this call
    // also loads the clip and adds its entry.
    AudioAgent* first = audio->Play(AudioType::Sound, "Click", false, 1, false, true);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(imp->AudioClipPool().size(), 1u);
    // Kept by the test so that the handle can still be asked for its validity once the pool entry
    // is gone.
    auto pooled = imp->AudioClipPool().at("Click");
    ASSERT_TRUE(first->GetAudioData()->InPool());
    EXPECT_EQ(first->GetAudioData()->AssetOperationHandle(), pooled);

    // No frame has run since the first call, so agent 0 is still busy and the second Sound agent
    // takes the clip. Both share one handle.
    AudioAgent* second = audio->Play(AudioType::Sound, "Click", false, 1, false, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetAudioData()->AssetOperationHandle(), pooled); // not loaded again
    EXPECT_EQ(imp->AudioClipPool().size(), 1u);

    // The agent plays something else: its data goes back, the pooled handle stays loaded.
    RunFrames(Frames(audio_test::kClickSeconds + 0.1f));
    audio->Play(AudioType::Sound, "Theme");
    EXPECT_TRUE(pooled->IsValid());

    // Removing an entry releases its handle. The second name was never pooled, which shows that
    // unknown names are passed over.
    audio->RemoveClipFromPool({"Click", "NotPooled"});
    EXPECT_TRUE(imp->AudioClipPool().empty());
    EXPECT_FALSE(pooled->IsValid());
}

TEST_F(AudioModuleTest, PutInAudioPoolKeepsOnlyClipsThatLoaded) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    // Four names leave two entries: the repeated "Click" is counted once and "Missing" gets a
    // warning instead of an entry.
    audio->PutInAudioPool({"Click", "Theme", "Missing", "Click"});
    EXPECT_EQ(imp->AudioClipPool().size(), 2u);
    EXPECT_EQ(imp->AudioClipPool().count("Missing"), 0u);
    EXPECT_TRUE(Logged(LogType::Warning, "Can not load audio clip 'Missing'."));
    auto click = imp->AudioClipPool().at("Click");
    // The pool is keyed by clip address and not by category, so UISound picks up the handle that
    // was loaded ahead of any playback.
    AudioAgent* agent = audio->Play(AudioType::UISound, "Click", false, 1, false, true);
    EXPECT_EQ(agent->GetAudioData()->AssetOperationHandle(), click);

    audio->CleanSoundPool();
    EXPECT_TRUE(imp->AudioClipPool().empty());
    EXPECT_FALSE(click->IsValid());
}

TEST_F(AudioModuleTest, RestartRebuildsTheAgentsAndEmptiesThePool) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    audio->PutInAudioPool({"Click"});
    auto click = imp->AudioClipPool().at("Click");
    // The Ref wrappers compare equal to null once their object is destroyed, so old objects can be
    // checked after the restart where a raw pointer would dangle.
    engine::Ref<engine::AudioSource> oldSource(Agent(AudioType::Music, 0)->AudioResource());
    engine::Ref<engine::GameObject> oldCategory(Category(AudioType::Music)->InstanceRoot());
    audio->Restart();
    RunFrames(1); // destruction is deferred to the end of the frame
    EXPECT_TRUE(imp->AudioClipPool().empty());
    EXPECT_FALSE(click->IsValid());
    EXPECT_EQ(oldSource, nullptr);
    ASSERT_NE(oldCategory, nullptr); // the old category object stays, empty
    EXPECT_EQ(oldCategory->transform()->childCount(), 0);
    // Restart makes a new category object instead of filling the old one again, so pointers taken
    // from a category before a restart must not be kept.
    EXPECT_NE(Category(AudioType::Music)->InstanceRoot(), oldCategory.Get());
    ASSERT_NE(audio->Play(AudioType::Music, "Theme"), nullptr);
    EXPECT_TRUE(Agent(AudioType::Music, 0)->IsPlaying());
}

TEST_F(AudioModuleTest, ShutdownStopsEverythingAndReleasesThePool) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    audio->PutInAudioPool({"Click"});
    auto click = imp->AudioClipPool().at("Click");
    AudioAgent* agent = audio->Play(AudioType::Voice, "Long");
    ASSERT_TRUE(agent->IsPlaying());
    // Called on the implementation directly, with no frame afterwards: stopping the agent and
    // releasing the pooled handle both happen inside the call.
    imp->Shutdown();
    EXPECT_FALSE(agent->IsPlaying());
    EXPECT_FALSE(click->IsValid());
}

TEST_F(AudioModuleTest, BeforeStartPlayIsDroppedAndTheRestRaises) {
    // StartAudio is left out and no frame runs, so the component exists but has not started. The
    // fixture's `audio` and `imp` stay null in this test.
    engine::GameObject* holder = engine::GameObject::Create("Audio");
    auto* early = holder->AddComponent<AudioModule>();
    // Playing too early is answered with null, while setting a volume throws, so callers cannot
    // treat the two alike before the start.
    EXPECT_EQ(early->Play(AudioType::UISound, "Click"), nullptr);
    EXPECT_THROW(early->SetMusicVolume(1), VovavAzuravException);
}

TEST_F(AudioModuleTest, BadSceneSettingsAreReported) {
    // The error is expected as soon as LoadScene returns, without running a frame. It quotes both
    // the setting and the path, so a scene author can find the entry.
    LoadScene(
        SceneJson({{{"name", "Audio"},
                    {"components",
                     {{{"type", "VovavAzurav.AudioModule"}, {"settings", {{"m_InstanceRoot", "Missing/Path"}}}}}}}}));
    EXPECT_TRUE(Logged(LogType::Error, "'m_InstanceRoot' names no object at 'Missing/Path'"));
    // The configurations use the types 0 to 3, so 9 names no category and the error has to point
    // at the setting that holds it.
    nlohmann::json scene = SceneJson(
        {{{"name", "Audio"},
          {"components",
           {{{"type", "VovavAzurav.AudioModule"}, {"settings", {{"m_AudioGroupConfigs", {{{"AudioType", 9}}}}}}}}}}});
    LoadScene(scene);
    EXPECT_TRUE(Logged(LogType::Error, "m_AudioGroupConfigs"));
}

} // namespace
