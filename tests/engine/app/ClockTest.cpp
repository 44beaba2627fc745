/*
 * Checks how a frame's length turns into scaled time, unscaled time and a number of fixed steps.
 * Most tests drive a bare Clock with a manual frame length, so results do not depend on the
 * machine's speed. Each frame begins with BeginFrame, asks once for the fixed steps that are due,
 * and brackets each of them with EnterFixedStep and ExitFixedStep. The last test runs the real
 * frame loop and reads the player's clock through the static Time class.
 */
#include "engine/app/Clock.h"

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {
namespace {

using engine::Clock;
using engine::Time;

// Sums of float frame lengths are not exact, so times are compared within this margin while step
// and frame counts are compared exactly.
constexpr float kTolerance = 1e-5f;

// Runs frames of a bare clock the way the frame loop does; returns the fixed steps of each frame.
std::vector<int> StepFrames(Clock& clock, int frames) {
    std::vector<int> steps;
    for (int i = 0; i < frames; ++i) {
        clock.BeginFrame();
        const int n = clock.TakeFixedSteps();
        for (int s = 0; s < n; ++s) {
            // Entering and leaving must be paired, because time and deltaTime read the fixed clock
            // between the two calls.
            clock.EnterFixedStep();
            clock.ExitFixedStep();
        }
        steps.push_back(n);
    }
    return steps;
}

TEST(Clock, ManualStepAdvancesEveryTimeByTheSetAmount) {
    Clock clock;
    clock.SetManual(0.1f);
    StepFrames(clock, 3);
    EXPECT_EQ(clock.frameCount(), 3);
    EXPECT_NEAR(clock.time(), 0.3f, kTolerance);
    EXPECT_NEAR(clock.deltaTime(), 0.1f, kTolerance);
    EXPECT_NEAR(clock.unscaledTime(), 0.3f, kTolerance);
    EXPECT_NEAR(clock.realtimeSinceStartup(), 0.3, kTolerance);

    // Two frames add 0.25 and then 0.1 to the earlier 0.3, giving 0.65. The last delta is 0.1
    // again, which shows the override was used up by the first of them.
    clock.SetNextFrameSeconds(0.25f); // one frame only
    StepFrames(clock, 2);
    EXPECT_NEAR(clock.unscaledTime(), 0.65f, kTolerance);
    EXPECT_NEAR(clock.unscaledDeltaTime(), 0.1f, kTolerance);
}

TEST(Clock, TimeScaleScalesOnlyTheScaledTimes) {
    struct Case {
        float scale;
        float expectedTime;
        int expectedFixedSteps;
    };
    // Four frames of 0.05 s with fixed steps of 0.02 s.
    const Case cases[] = {{1.0f, 0.2f, 10}, {0.5f, 0.1f, 5}, {0.0f, 0.0f, 0}, {2.0f, 0.4f, 20}};
    for (const auto& c : cases) {
        Clock clock;
        clock.SetManual(0.05f);
        clock.SetFixedDeltaTime(0.02f);
        // The scale also governs the fixed steps: at 0.5 the four frames yield 0.1 s of scaled
        // time, hence 5 steps of 0.02 s, while unscaled time still reaches 0.2 s.
        clock.SetTimeScale(c.scale);
        const auto steps = StepFrames(clock, 4);
        int total = 0;
        for (int n : steps)
            total += n;
        EXPECT_NEAR(clock.time(), c.expectedTime, kTolerance) << c.scale;
        EXPECT_NEAR(clock.deltaTime(), 0.05f * c.scale, kTolerance) << c.scale;
        EXPECT_NEAR(clock.unscaledTime(), 0.2f, kTolerance) << c.scale;
        EXPECT_NEAR(clock.unscaledDeltaTime(), 0.05f, kTolerance) << c.scale;
        EXPECT_EQ(total, c.expectedFixedSteps) << c.scale;
    }
    Clock clock;
    // A negative scale is stored as zero, so time can stand still but not run backwards.
    clock.SetTimeScale(-1);
    EXPECT_EQ(clock.timeScale(), 0.0f);
}

TEST(Clock, FixedStepsAccumulateAcrossFrames) {
    struct Case {
        float frameSeconds;
        float fixedDeltaTime;
        std::vector<int> expected;
    };
    // The remainder of a frame carries over to the next. With 0.03 s frames and 0.02 s steps, the
    // first frame runs one step and keeps 0.01 s, so the second has 0.04 s and runs two.
    const Case cases[] = {
        {0.03f, 0.02f, {1, 2, 1, 2}},     {0.01f, 0.02f, {0, 1, 0, 1}},
        {0.02f, 0.02f, {1, 1, 1, 1}},     {1.0f / 60.0f, 0.02f, {0, 1, 1, 1, 1, 1, 0}},
        {0.25f, 0.02f, {12, 13, 12, 13}}, // a long frame is fully caught up
        {1.0f, 0.1f, {3, 3, 4}},          // the step is clamped to maximumDeltaTime (1/3 s)
    };
    for (const auto& c : cases) {
        Clock clock;
        clock.SetManual(c.frameSeconds);
        clock.SetFixedDeltaTime(c.fixedDeltaTime);
        EXPECT_EQ(StepFrames(clock, static_cast<int>(c.expected.size())), c.expected) << c.frameSeconds;
        // Fixed time never runs ahead of time, nor more than one step behind it.
        EXPECT_LE(clock.fixedTime(), clock.time() + kTolerance) << c.frameSeconds;
        EXPECT_GT(clock.fixedTime() + c.fixedDeltaTime, clock.time() - kTolerance) << c.frameSeconds;
    }
}

TEST(Clock, InsideAFixedStepTimeReadsTheFixedClock) {
    Clock clock;
    clock.SetManual(0.05f);
    clock.SetFixedDeltaTime(0.02f);
    clock.BeginFrame();
    // A frame of 0.05 s holds two whole steps of 0.02 s and leaves 0.01 s for later.
    ASSERT_EQ(clock.TakeFixedSteps(), 2);
    clock.EnterFixedStep();
    EXPECT_TRUE(clock.inFixedTimeStep());
    EXPECT_NEAR(clock.time(), 0.02f, kTolerance);
    EXPECT_NEAR(clock.deltaTime(), 0.02f, kTolerance);
    clock.ExitFixedStep();
    EXPECT_NEAR(clock.time(), 0.05f, kTolerance);
    EXPECT_NEAR(clock.deltaTime(), 0.05f, kTolerance);
}

class TimeTest : public test_support::PlayerFixture {};

TEST_F(TimeTest, FrameLoopDrivesFixedUpdatesAndTimeFromItsClock) {
    player().clock().SetManual(0.05f);
    Time::SetFixedDeltaTime(0.02f);
    auto* probe = engine::GameObject::Create("P")->AddComponent<test_support::ProbeBehaviour>();
    std::vector<float> fixedTimes;
    probe->actions["FixedUpdate"] = [&fixedTimes](test_support::ProbeBehaviour&) {
        fixedTimes.push_back(Time::time());
    };
    RunFrames(2);
    // Two frames of 0.05 s make 0.1 s, which is five steps of 0.02 s: two in the first frame and
    // three in the second.
    ASSERT_EQ(fixedTimes.size(), 5u);
    EXPECT_NEAR(fixedTimes.back(), 0.1f, kTolerance);
    EXPECT_EQ(Time::frameCount(), 2);

    Time::SetTimeScale(0);
    RunFrames(3);
    EXPECT_EQ(fixedTimes.size(), 5u);
    EXPECT_NEAR(Time::time(), 0.1f, kTolerance);
    EXPECT_NEAR(Time::unscaledTime(), 0.25f, kTolerance);
    EXPECT_EQ(test_support::ProbeBehaviour::Count("P", "Update"), 5); // frames go on while time stands still
}

} // namespace
} // namespace engine_test
