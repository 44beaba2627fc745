/*
 * Feeds mouse and touch input by hand and checks what the polling queries report as frames
 * advance. Each test mixes PointerInput calls with RunFrames, and the frame step is what ends a
 * button edge, retires a touch's Began phase or drops an ended touch. A press or a new touch fed
 * between frames is visible at once, while a release fed from inside a frame waits for the next
 * one.
 */
#include "engine/ui/PointerInput.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/engine/ui/UiEventTestSupport.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {
namespace {

using engine::PointerInput;
using engine::TouchPhase;

class PointerInputTest : public ui_test_support::UiEventTest {};

TEST_F(PointerInputTest, ButtonEdgesLastOneFrameAndFeedDuringAFrameWaitsForTheNext) {
    PointerInput::PressMouseButton(0);
    EXPECT_TRUE(PointerInput::GetMouseButtonDown(0));
    EXPECT_TRUE(PointerInput::GetMouseButton(0));
    RunFrames(1);
    EXPECT_FALSE(PointerInput::GetMouseButtonDown(0));
    EXPECT_TRUE(PointerInput::GetMouseButton(0));

    // Released inside a frame: still held for the rest of it, up in the next.
    auto* probe = engine::GameObject::Create("probe")->AddComponent<test_support::ProbeBehaviour>();
    bool heldInFrame = false;
    probe->actions["Update"] = [&](test_support::ProbeBehaviour&) {
        // One frame has already run, so the probe acts in the second; the guard keeps it from
        // feeding the release again in the third.
        if (engine::Time::frameCount() != 2) return;
        PointerInput::ReleaseMouseButton(0);
        heldInFrame = PointerInput::GetMouseButton(0);
    };
    RunFrames(1);
    EXPECT_TRUE(heldInFrame);
    EXPECT_TRUE(PointerInput::GetMouseButtonUp(0));
    EXPECT_FALSE(PointerInput::GetMouseButton(0));
    RunFrames(1);
    EXPECT_FALSE(PointerInput::GetMouseButtonUp(0));
    // A button that was never fed reads as not pressed.
    EXPECT_FALSE(PointerInput::GetMouseButtonDown(7));
}

TEST_F(PointerInputTest, TouchPhasesRunBeganMovedStationaryEndedThenTheTouchIsGone) {
    PointerInput::BeginTouch(4, {10, 10});
    ASSERT_EQ(PointerInput::touchCount(), 1);
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Began);
    RunFrames(1);
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Stationary);
    PointerInput::MoveTouch(4, {15, 12});
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Moved);
    // (15, 12) minus the begin position (10, 10) gives (5, 2).
    EXPECT_EQ(PointerInput::GetTouch(0).deltaPosition, (engine::Vector2{5, 2}));
    RunFrames(1);
    PointerInput::EndTouch(4);
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Ended);
    RunFrames(1);
    EXPECT_EQ(PointerInput::touchCount(), 0);
}

TEST_F(PointerInputTest, ATouchEndedBeforeAnyFrameSawItStillReportsItsPress) {
    PointerInput::BeginTouch(0, {1, 1});
    PointerInput::EndTouch(0);
    // Both calls come before a frame runs, so the end is held back: Began stays readable first,
    // Ended follows for one frame, then the touch is gone.
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Began);
    RunFrames(1);
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Ended);
    RunFrames(1);
    EXPECT_EQ(PointerInput::touchCount(), 0);
}

} // namespace
} // namespace engine_test
