#include "ui/input/ConsecutiveReactButton.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiEventTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// A react button filling the lower-left 100-pixel square of the screen, pressed through the event system.
// The clock steps 1/64 s so real-time differences are exact.
class ConsecutiveReactButtonTest : public ui_test_support::UiEventTest {
protected:
    static constexpr float kStep = 1.0f / 64.0f;
    void SetUp() override {
        UiEventTest::SetUp();
        player().clock().SetManual(kStep);
        ui_test_support::MakeEventSystem();
        GameObject* canvas = ui_test_support::MakeCanvas("Canvas");
        GameObject* go = ui_test_support::MakeRect("btn", canvas->transform(), 0, 0, 100, 100);
        button = go->AddComponent<ConsecutiveReactButton>();
        button->onClick().Add([this] { ++clicks; });
        button->onPointerDown.Add([this] { events.push_back("down"); });
        button->onPointerUp.Add([this] { events.push_back("up"); });
        button->onPointerExit.Add([this] { events.push_back("exit"); });
        MoveMouse(kInside);
        RunFrames(10); // let real time pass the first interval
    }
    // Holds the left button inside for `frames` frames (the press frame included), then releases inside.
    void Hold(int frames) {
        Press(kInside);
        RunFrames(frames - 1);
        Release(kInside);
    }
    static constexpr Vector2 kInside{50, 50};
    ConsecutiveReactButton* button = nullptr;
    int clicks = 0;
    std::vector<std::string> events;
};

TEST_F(ConsecutiveReactButtonTest, HoldingRepeatsEveryIntervalAndTheReleaseAddsNothing) {
    // 0.1 s is 6.4 frames of 1/64 s: clicks on frames 0, 7, 14 and 21 of a 22-frame (0.34 s) hold.
    Hold(22);
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ConsecutiveReactButtonTest, ReactOnceClicksOncePerHold) {
    button->reactOnce = true;
    Hold(22);
    EXPECT_EQ(clicks, 1);
    RunFrames(10);
    Hold(3);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ConsecutiveReactButtonTest, ATapHandledBeforeAnyFrameStepClicksThroughThePointerClick) {
    engine::PointerEventData left;
    button->OnPointerEnter(left);
    button->OnPointerDown(left);
    button->OnPointerUp(left);
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);
    // Once the hold reacted, the click of its release is swallowed.
    button->OnPointerDown(left);
    RunFrames(1);
    button->OnPointerUp(left);
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ConsecutiveReactButtonTest, LeavingTheButtonStopsTheRepeatsAndNotInteractableNeverReacts) {
    Press(kInside);
    MoveMouse({300, 300});
    RunFrames(20);
    Release({300, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "up"}));
    MoveMouse(kInside);
    button->SetInteractable(false);
    Hold(22);
    EXPECT_EQ(clicks, 1);
}

} // namespace
