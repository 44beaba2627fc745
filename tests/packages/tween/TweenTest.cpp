/*
 * Drives tweens by running frames at a fixed 1/60 s and checks the values, callbacks and states
 * they leave behind. Most tweens write to locals of the test through captured references, so the
 * effect of a step can be read right after the frame. Besides the plain course from start to end,
 * the tests cover the ways a tween can stop early: a kill, the loss of its linked object and an
 * exception in its setter.
 */
#include "packages/tween/Tween.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"

namespace tween_test {
namespace {

constexpr float kTolerance = 1e-5f;
constexpr int kFramesPerHalfSecond = 30; // at the fixture's 1/60 s per frame

class TweenTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        // Callbacks capture locals of the test body, which are gone by now, so no tween may
        // survive to step again.
        tween::KillAll();
        EXPECT_EQ(tween::ActiveCount(), 0);
        PlayerFixture::TearDown();
    }
};

TEST_F(TweenTest, StepsFollowTheEaseFrameByFrameAndCompleteOnceOnTheEndValue) {
    struct Case {
        tween::Ease ease;
        int frame;      // frames run since the tween was made
        float expected; // value after that frame, going from 0.2 to 0.7 over 0.5 s
    };
    // At frame 15 half the time has passed. OutQuad gives 1 - 0.5 * 0.5 = 0.75 of the way, so 0.2
    // + 0.5 * 0.75 = 0.575, while InQuad gives 0.25 and so 0.325, and InCubic 0.125 and so 0.2625.
    const Case cases[] = {
        {tween::Ease::Linear, 1, 0.2f + 0.5f / 30},       {tween::Ease::Linear, 15, 0.45f},
        {tween::Ease::Linear, 29, 0.2f + 0.5f * 29 / 30}, {tween::Ease::OutQuad, 15, 0.2f + 0.5f * 0.75f},
        {tween::Ease::InQuad, 15, 0.2f + 0.5f * 0.25f},   {tween::Ease::InOutQuad, 15, 0.45f},
        {tween::Ease::InCubic, 15, 0.2f + 0.5f * 0.125f},
    };
    for (const Case& c : cases) {
        float bar = 0.2f;
        std::vector<float> steps;
        int completions = 0;
        tween::Tween t = tween::To([&] { return bar; }, [&](float v) { bar = v; }, 0.7f, 0.5f)
                             .SetEase(c.ease)
                             .OnUpdate([&](float v) { steps.push_back(v); })
                             .OnComplete([&] { ++completions; });
        RunFrames(c.frame);
        EXPECT_NEAR(bar, c.expected, kTolerance) << static_cast<int>(c.ease) << " frame " << c.frame;
        EXPECT_EQ(steps.size(), static_cast<size_t>(c.frame));
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(t.IsActive());

        // Runs up to frame 30 in total, whatever the case began with; after 29 frames a single one
        // is left.
        RunFrames(kFramesPerHalfSecond - c.frame);
        // Compared without tolerance: the last step has to deliver the end value itself, not an
        // interpolation that may be off by rounding.
        EXPECT_EQ(bar, 0.7f) << "exactly the end value";
        EXPECT_EQ(steps.back(), 0.7f);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_FALSE(t.IsActive());
        RunFrames(5);
        EXPECT_EQ(completions, 1) << "completion comes once";
        EXPECT_EQ(steps.size(), static_cast<size_t>(kFramesPerHalfSecond));
    }
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    // Walks the enum by number, so it relies on InOutSine being the last ease; one added after it
    // would go untested.
    for (int e = 0; e <= static_cast<int>(tween::Ease::InOutSine); ++e) {
        const auto ease = static_cast<tween::Ease>(e);
        EXPECT_EQ(tween::Evaluate(ease, 0), 0) << e;
        EXPECT_EQ(tween::Evaluate(ease, 1), 1) << e;
        // Times outside 0 to 1 are clamped to the nearer end.
        EXPECT_EQ(tween::Evaluate(ease, -2), 0) << e;
        EXPECT_EQ(tween::Evaluate(ease, 3), 1) << e;
        const float mid = tween::Evaluate(ease, 0.5f);
        EXPECT_GT(mid, 0) << e;
        EXPECT_LT(mid, 1) << e;
    }
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompletion) {
    float a = 0, b = 0;
    int completedA = 0, completedB = 0;
    tween::Tween ta = tween::To([&] { return a; }, [&](float v) { a = v; }, 1, 1).OnComplete([&] { ++completedA; });
    tween::Tween tb = tween::To([&] { return b; }, [&](float v) { b = v; }, 1, 1).OnComplete([&] { ++completedB; });
    // Six frames are 0.1 s of a one-second tween, so both are killed well before their end.
    RunFrames(6);
    const float aAtKill = a;
    ta.Kill();
    // Killing with completion sets the end value and calls OnComplete inside the call, with no
    // further frame.
    tb.Kill(true);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(completedB, 1);
    RunFrames(60);
    EXPECT_EQ(a, aAtKill) << "a killed tween steps no more";
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(completedB, 1);
    tb.Kill(true);
    EXPECT_EQ(completedB, 1) << "killing an ended tween does nothing";
    EXPECT_FALSE(ta.IsComplete());
    EXPECT_TRUE(tb.IsComplete());
}

TEST_F(TweenTest, KillFromItsOwnCallbacksAndNewTweensFromCallbacks) {
    int steps = 0, completions = 0;
    // Declared before the tween is made, so that the callback can capture the handle and kill
    // through it.
    tween::Tween t;
    t = tween::To(0, 1, 1).OnUpdate([&](float) {
        // The kill makes a completing step that calls this callback again, as step 4. Testing for
        // exactly 3 keeps that nested call from killing once more.
        if (++steps == 3) t.Kill(true);
    });
    t.OnComplete([&] { ++completions; });
    RunFrames(10);
    EXPECT_EQ(steps, 4) << "three steps, then the completing step";
    EXPECT_EQ(completions, 1);

    // A tween made in a completion callback first advances in the next frame.
    tween::Tween second;
    // A zero duration ends in the first frame, so `second` is created while that frame's tweens
    // are being stepped. Its elapsed time is therefore 0 after frame 1 and one frame's length
    // after frame 2.
    tween::To(0, 1, 0).OnComplete([&] { second = tween::To(0, 1, 1); });
    RunFrames(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.elapsed(), 0);
    RunFrames(1);
    EXPECT_NEAR(second.elapsed(), kFrameSeconds, kTolerance);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensAndNotUnscaledOnes) {
    player().clock().SetTimeScale(0);
    tween::Tween scaled = tween::To(0, 1, 0.5f);
    tween::Tween unscaled = tween::To(0, 1, 0.5f).SetIgnoreTimeScale(true);
    RunFrames(15);
    EXPECT_EQ(scaled.value(), 0);
    EXPECT_TRUE(scaled.IsActive());
    // 15 frames are 0.25 s of real time, half of the 0.5 s duration.
    EXPECT_NEAR(unscaled.value(), 0.5f, kTolerance);
    RunFrames(15);
    EXPECT_TRUE(unscaled.IsComplete());
    player().clock().SetTimeScale(2);
    // At double speed 15 frames count as 15 * 2 / 60 = 0.5 s, the full duration. This works out
    // only because the tween gained nothing while time stood still.
    RunFrames(15);
    EXPECT_TRUE(scaled.IsComplete()) << "twice as fast once time runs again";
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstStep) {
    float v = 3;
    int completions = 0;
    tween::To([&] { return v; }, [&](float x) { v = x; }, 8, 0).OnComplete([&] { ++completions; });
    // The start value is still in place: creating the tween does not write, even with no duration.
    EXPECT_EQ(v, 3) << "nothing happens before the frame";
    RunFrames(1);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ALinkedTweenDiesSilentlyWithItsOwner) {
    engine::GameObject* bar = engine::GameObject::Create("bar");
    int steps = 0, completions = 0;
    tween::Tween t =
        tween::To(0, 1, 0.5f).SetLink(bar).OnUpdate([&](float) { ++steps; }).OnComplete([&] { ++completions; });
    RunFrames(2);
    engine::Object::Destroy(bar);
    RunFrames(1); // the destroy happens at the end of this frame, after the step
    // Read only after the frame that carries out the destroy, since the tween may still step in
    // it.
    const int stepsBefore = steps;
    RunFrames(40);
    EXPECT_EQ(steps, stepsBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    // Asking for completion explicitly makes no difference here, as the tween has already ended.
    t.Kill(true);
    EXPECT_EQ(completions, 0) << "no completion once the owner is gone";
}

TEST_F(TweenTest, AThrowingSetterIsLoggedAndEndsTheTween) {
    int completions = 0;
    tween::Tween t = tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 0.5f)
                         .OnComplete([&] { ++completions; });
    // Three frames but one logged exception: the first throw ends the tween, so the setter is not
    // called again.
    RunFrames(3);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "setter broke"));
    EXPECT_EQ(Messages(engine::LogType::Exception).size(), 1u);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

} // namespace
} // namespace tween_test
