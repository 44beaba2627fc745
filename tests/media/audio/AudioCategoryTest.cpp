/*
 * Checks how a category picks an agent for a new sound, fills its slots and stops all its agents
 * together. Play prefers a free agent, and when none is free it takes the one that has played
 * longest, whose old sound fades while the new one waits. The tests call the category directly and
 * use the Sound type, which has two agents under the default settings. Frames are run between
 * plays because the choice depends on how long each agent has been playing.
 */
#include "media/audio/AudioCategory.h"

#include <gtest/gtest.h>

#include "media/audio/AudioData.h"
#include "tests/media/audio/AudioTestFixture.h"

namespace {

using namespace VovavAzurav;
using audio_test::AudioFixture;
using engine::LogType;

class AudioCategoryTest : public AudioFixture {};

TEST_F(AudioCategoryTest, FreeAgentsAreTakenFirstThenTheLongestPlaying) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioCategory* sound = Category(AudioType::Sound);
    AudioAgent* first = sound->Play("Long", false, false);
    // The head start makes the ages differ: by the comparison below, the first has run for about
    // fifteen frames and the second for about five.
    RunFrames(10);
    AudioAgent* second = sound->Play("Other", false, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(first, Agent(AudioType::Sound, 0));
    EXPECT_EQ(second, Agent(AudioType::Sound, 1));
    RunFrames(5);
    ASSERT_TRUE(first->IsPlaying());
    ASSERT_TRUE(second->IsPlaying());
    ASSERT_GT(first->Duration(), second->Duration());

    // Both busy: the one that has played longer is cut off for the new sound.
    AudioAgent* third = sound->Play("Click", false, false);
    EXPECT_EQ(third, first);
    EXPECT_EQ(first->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    ASSERT_NE(first->PendingLoad(), nullptr);
    EXPECT_EQ(first->PendingLoad()->Path, "Click");
    EXPECT_TRUE(second->IsPlaying());

    // An agent whose sound ended is free again and is chosen before a playing one.
    RunFrames(Frames(AudioAgent::FadeoutDuration + audio_test::kClickSeconds + 0.2f));
    EXPECT_TRUE(first->IsFree());
    // The agent that was cut off is reused through the normal route once its replacement sound has
    // ended.
    EXPECT_EQ(sound->Play("Click", false, false), first);
}

TEST_F(AudioCategoryTest, TwoQuickAsynchronousPlaysUseTwoAgentsAndBothSound) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioCategory* sound = Category(AudioType::Sound);
    AudioAgent* first = sound->Play("Long", true, false);
    AudioAgent* second = sound->Play("Other", true, false);
    // The first is still loading: the idle second agent takes the new sound instead of queuing it there.
    ASSERT_NE(first, second);
    // Both loads have to settle before IsPlaying means anything; an agent that is still loading
    // has no sound yet.
    ASSERT_TRUE(RunUntil([&] {
        return first->RuntimeState() != AudioAgentRuntimeState::Loading &&
               second->RuntimeState() != AudioAgentRuntimeState::Loading;
    }));
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(AudioCategoryTest, AddedSlotsAreFilledOnDemandAndAnEmptyCategoryReports) {
    // Type 0 is configured with no agents at all, while the other three entries leave the count
    // out.
    StartAudio({{"m_AudioGroupConfigs",
                 {{{"AudioType", 0}, {"m_AgentHelperCount", 0}},
                  {{"AudioType", 1}},
                  {{"AudioType", 2}},
                  {{"AudioType", 3}}}}});
    ASSERT_FALSE(HasFailure());
    AudioCategory* sound = Category(AudioType::Sound);
    // With no slot to use, Play answers null and logs an error without throwing, so callers have
    // to check the result.
    EXPECT_EQ(sound->Play("Click", false, false), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "Here is no channel to play audio Click"));

    sound->AddAudio(2);
    EXPECT_EQ(sound->MaxChannel(), 2);
    ASSERT_EQ(sound->AudioAgents().size(), 2u);
    // New slots start out null, so code that walks the agents has to allow for empty entries.
    EXPECT_EQ(sound->AudioAgents()[0], nullptr);
    AudioAgent* made = sound->Play("Long", false, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, sound->AudioAgents()[0].get());
    // Only the slot that was needed is filled; the second stays empty until a play calls for it.
    EXPECT_EQ(sound->AudioAgents()[1], nullptr);
    EXPECT_TRUE(made->IsPlaying());
    // The helper object's name carries the type and the slot index, and it sits under the
    // category's root.
    EXPECT_NE(sound->InstanceRoot()->transform()->Find("Audio Agent Helper - Sound - 0"), nullptr);
}

TEST_F(AudioCategoryTest, StopFadesEveryAgentOrCutsThemAtOnce) {
    StartAudio();
    ASSERT_FALSE(HasFailure());
    AudioCategory* sound = Category(AudioType::Sound);
    AudioAgent* a = sound->Play("Long", false, false);
    AudioAgent* b = sound->Play("Other", false, false);
    sound->Stop(true);
    EXPECT_EQ(a->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    EXPECT_EQ(b->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    // A fading agent still counts as playing, so a faded stop is finished only after the frames
    // below.
    EXPECT_TRUE(a->IsPlaying());
    RunFrames(Frames(AudioAgent::FadeoutDuration + 0.1f));
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());

    a = sound->Play("Long", false, false);
    sound->Stop(false);
    // A cut needs no frame: the agent has ended by the time Stop returns.
    EXPECT_EQ(a->RuntimeState(), AudioAgentRuntimeState::End);
    EXPECT_FALSE(a->IsPlaying());
}

} // namespace
