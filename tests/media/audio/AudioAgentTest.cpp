/*
 * Drives audio agents through simulated frames and checks how they play, load, fade, queue and
 * end, and who releases a loaded clip. A test starts the audio, requests a sound with Play,
 * advances time with RunFrames or RunUntil, and then reads the agent and its source. Agents are
 * reused, so a pointer returned by an earlier Play describes whichever sound that agent holds now.
 * A request made to a playing agent waits in a single pending slot until the fade of the old sound
 * is over.
 */
#include "media/audio/AudioAgent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/memory/MemoryPool.h"
#include "media/audio/AudioData.h"
#include "tests/media/audio/AudioTestFixture.h"

namespace {

using namespace VovavAzurav;
using audio_test::AudioFixture;
using State = AudioAgentRuntimeState;

class AudioAgentTest : public AudioFixture {
protected:
    AudioAgent* Music() const { return Agent(AudioType::Music, 0); }
    // The clip's address ("Theme" for "Assets/Audio/Theme.clip").
    std::string ClipName() const {
        const engine::AudioClip* clip = Music()->AudioResource()->clip();
        // An empty name stands for a source without a clip, so a comparison fails normally and no
        // null pointer is followed.
        return clip != nullptr ? std::filesystem::path(clip->Name()).stem().string() : std::string{};
    }
};

TEST_F(AudioAgentTest, ASynchronousPlayRunsForTheClipsLengthThenEnds) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioAgent* agent = audio->Play(AudioType::Music, "Theme", false, 0.5f);
    ASSERT_EQ(agent, Music());
    // A synchronous play is already running when Play returns; no frame has passed yet.
    EXPECT_EQ(agent->RuntimeState(), State::Playing);
    EXPECT_FLOAT_EQ(agent->Length(), audio_test::kThemeSeconds);
    EXPECT_FLOAT_EQ(agent->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(agent->AudioResource()->volume(), 0.5f);
    EXPECT_FALSE(agent->IsLoop());
    // Stops half a second short of the end. The 0.6 s that follow then cross it by about 0.1 s,
    // which leaves room for rounding to whole frames.
    RunFrames(Frames(audio_test::kThemeSeconds - 0.5f));
    EXPECT_TRUE(agent->IsPlaying());
    // Duration is the time played so far, whereas Length is that of the whole clip.
    EXPECT_NEAR(agent->Duration(), audio_test::kThemeSeconds - 0.5f, 0.05f);
    RunFrames(Frames(0.6f));
    EXPECT_FALSE(agent->IsPlaying());
    EXPECT_EQ(agent->RuntimeState(), State::End);
    EXPECT_TRUE(agent->IsFree());
}

TEST_F(AudioAgentTest, AnAsynchronousLoadPlaysWhenItCompletes) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioAgent* agent = audio->Play(AudioType::Music, "Theme", true, 1, /*bAsync=*/true);
    ASSERT_NE(agent, nullptr);
    // Leaving Loading can also mean that the load failed, so the state is checked again after the
    // wait.
    ASSERT_TRUE(RunUntil([&] { return agent->RuntimeState() != State::Loading; }));
    EXPECT_EQ(agent->RuntimeState(), State::Playing);
    EXPECT_TRUE(agent->IsLoop());
    EXPECT_EQ(ClipName(), "Theme");
}

TEST_F(AudioAgentTest, PlayingAgainFadesTheOldSoundOutThenStartsTheNewOne) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioAgent* agent = audio->Play(AudioType::Music, "Long", false, 0.8f);
    RunFrames(3);
    ASSERT_EQ(audio->Play(AudioType::Music, "Theme", false, 0.8f), agent);
    // The same agent is returned at once, but its source keeps the old clip until the fade is
    // over.
    EXPECT_EQ(agent->RuntimeState(), State::FadingOut);
    EXPECT_EQ(ClipName(), "Long");

    float previous = agent->AudioResource()->volume();
    RunFrames(Frames(AudioAgent::FadeoutDuration / 2));
    const float halfway = agent->AudioResource()->volume();
    EXPECT_LT(halfway, previous);
    // The fade starts at 0.8, so half of it leaves 0.4. At a slope of 4 per second, the tolerance
    // of 0.06 allows for about 0.015 s of frame timing.
    EXPECT_NEAR(halfway, 0.4f, 0.06f); // linear over 0.2 s
    // The extra two frames give the agent time to notice the end of the fade and start the waiting
    // sound.
    RunFrames(Frames(AudioAgent::FadeoutDuration / 2) + 2);
    EXPECT_EQ(agent->RuntimeState(), State::Playing);
    EXPECT_EQ(ClipName(), "Theme");
    EXPECT_FLOAT_EQ(agent->AudioResource()->volume(), 0.8f);
    EXPECT_EQ(agent->PendingLoad(), nullptr);
    // A small Duration shows that the count began anew with the new clip and did not carry on from
    // the old one.
    EXPECT_LT(agent->Duration(), 0.05f);
}

TEST_F(AudioAgentTest, OnlyTheLastRequestWaits) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    audio->Play(AudioType::Music, "Long");
    audio->Play(AudioType::Music, "Theme");
    // "Long" is playing and "Theme" waits, so "Click" replaces "Theme" in the slot; "Theme" is
    // never heard.
    audio->Play(AudioType::Music, "Click");
    ASSERT_NE(Music()->PendingLoad(), nullptr);
    EXPECT_EQ(Music()->PendingLoad()->Path, "Click");
    RunFrames(Frames(AudioAgent::FadeoutDuration) + 2);
    EXPECT_EQ(ClipName(), "Click");
}

TEST_F(AudioAgentTest, AStopAskedForDropsTheWaitingRequest) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    for (bool fadeout : {true, false}) {
        SCOPED_TRACE(fadeout ? "fade" : "cut");
        audio->Play(AudioType::Music, "Long");
        RunFrames(1);
        audio->Play(AudioType::Music, "Theme"); // waits behind the fade
        audio->Stop(AudioType::Music, fadeout);
        // The request is dropped within the Stop call itself. Were it kept, the end of the fade
        // would start "Theme" and the checks below would find the agent playing.
        EXPECT_EQ(Music()->PendingLoad(), nullptr);
        RunFrames(Frames(AudioAgent::FadeoutDuration) + 2);
        EXPECT_FALSE(Music()->IsPlaying());
        EXPECT_EQ(Music()->RuntimeState(), State::End);
        // A later play is what plays, not the stale request.
        audio->Play(AudioType::Music, "Click");
        RunFrames(1);
        EXPECT_EQ(ClipName(), "Click");
        // Cutting the sound leaves the agent idle, so the second pass starts "Long" directly and
        // does not queue it behind "Click".
        audio->Stop(AudioType::Music, false);
    }
}

TEST_F(AudioAgentTest, FailedLoadsEndWithoutSound) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    struct Case {
        const char* path;
        bool async;
    };
    const Case cases[] = {{"Missing", false}, {"Notes", false}, {"Missing", true}, {"Notes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.async ? " async" : " sync"));
        // Playing and cutting a good clip first leaves it on the source, which sets up the replay
        // that the failed load must avoid.
        audio->Play(AudioType::Music, "Theme");
        audio->Stop(AudioType::Music, false);
        // The source still holds the previous clip: a failed load must not replay it.
        AudioAgent* agent = audio->Play(AudioType::Music, c.path, false, 1, c.async, /*bInPool=*/true);
        ASSERT_TRUE(RunUntil([&] { return agent->RuntimeState() != State::Loading; }));
        EXPECT_EQ(agent->RuntimeState(), State::End);
        EXPECT_FALSE(agent->IsPlaying());
        EXPECT_TRUE(imp->AudioClipPool().empty()); // a failure is not pooled
    }
}

TEST_F(AudioAgentTest, APooledLoadWhileAnotherIsPooledKeepsItsOwnHandle) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    // Two asynchronous pooled loads of one clip in flight at once, on two agents (a loading agent is not
    // taken again while another is free): the first to finish is pooled, the second belongs to its agent
    // and is released with it.
    AudioAgent* a = audio->Play(AudioType::Sound, "Click", false, 1, true, true);
    AudioAgent* b = audio->Play(AudioType::Sound, "Click", false, 1, true, true);
    ASSERT_NE(a, b);
    ASSERT_TRUE(RunUntil([&] { return a->RuntimeState() != State::Loading && b->RuntimeState() != State::Loading; }));
    ASSERT_EQ(imp->AudioClipPool().size(), 1u);
    auto pooled = imp->AudioClipPool().at("Click");
    // Either load may finish first, so the owner is found by its handle: it is the agent whose
    // handle is not the pooled one.
    AudioAgent* owner = a->GetAudioData()->AssetOperationHandle() == pooled ? b : a;
    // Pooling was requested for both, yet the flag must be false here, because it decides whether
    // the handle is released along with the data.
    ASSERT_FALSE(owner->GetAudioData()->InPool());
    auto own = owner->GetAudioData()->AssetOperationHandle();
    ASSERT_NE(own, pooled);
    // Once both agents have moved on to other clips, only the agent's own handle is gone.
    RunFrames(Frames(audio_test::kClickSeconds + 0.1f));
    // Both clicks have ended, so the two plays take one agent each. A single play might reuse only
    // the agent with the pooled handle and leave the other handle valid.
    audio->Play(AudioType::Sound, "Theme");
    audio->Play(AudioType::Sound, "Theme");
    EXPECT_FALSE(own->IsValid());
    EXPECT_TRUE(pooled->IsValid());
}

TEST_F(AudioAgentTest, AudioDataReleasesOnlyHandlesThePoolDoesNotOwn) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    for (bool inPool : {false, true}) {
        SCOPED_TRACE(inPool ? "pooled" : "own");
        auto handle = module->LoadAssetGetOperation<engine::AudioClip>("Click");
        AudioData* data = AudioData::Alloc(handle, inPool);
        EXPECT_EQ(data->AssetOperationHandle(), handle);
        AudioData::DeAlloc(data);
        // Validity after DeAlloc matches the flag: an own handle is released with its data, while
        // a pooled one survives because the pool still answers for it.
        EXPECT_EQ(handle->IsValid(), inPool);
        // In the pooled pass this gives back the load made above; in the other pass the handle has
        // already been released.
        handle->Release();
    }
    AudioData::DeAlloc(nullptr); // ignored
}

TEST_F(AudioAgentTest, PositionAndPauseReachTheSource) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioAgent* agent = audio->Play(AudioType::Voice, "Long");
    agent->SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(agent->Position().y, 2);
    agent->Pause();
    EXPECT_FALSE(agent->IsPlaying());
    // Frames that pass during a pause must not be taken for the end of the sound, or UnPause would
    // have nothing to resume.
    RunFrames(3);
    agent->UnPause();
    EXPECT_TRUE(agent->IsPlaying());
}

} // namespace
