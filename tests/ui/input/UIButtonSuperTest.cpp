/*
 * Drives a UIButtonSuper with hand-made pointer events and checks its clicks, double clicks, long
 * presses, pointer ownership, sounds and scene settings. Pointer calls only record what happened;
 * click and press events are raised as frames run, so the tests call RunFrames before reading log
 * or presses. Sounds take another path, through the player function installed in SetUp.
 */
#include "ui/input/UIButtonSuper.h"

#include <gtest/gtest.h>

#include "engine/ui/EventData.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;

// Pointer events are handed to the button directly; the clock steps 1/64 s so intervals are exact.
class UIButtonSuperTest : public test_support::PlayerFixture {
protected:
    static constexpr float kStep = 1.0f / 64.0f;
    void SetUp() override {
        PlayerFixture::SetUp();
        player().clock().SetManual(kStep);
        button = GameObject::CreateWithRect("btn")->AddComponent<UIButtonSuper>();
        button->onClick().Add([this] { log.push_back("click"); });
        button->onDoubleClick.Add([this] { log.push_back("double"); });
        button->onPress.Add([this] { ++presses; });
        // The player is set through a free function and captures this fixture, so TearDown has to
        // clear it before the fixture is gone.
        SetButtonSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
        RunFrames(1);
    }
    void TearDown() override {
        SetButtonSoundPlayer(nullptr);
        PlayerFixture::TearDown();
    }
    // Down, up and click arrive in this order within one frame, as for a quick tap; no time passes
    // between them.
    void Tap() {
        button->OnPointerDown(left);
        button->OnPointerUp(left);
        button->OnPointerClick(left);
    }
    // The cast truncates, so pass multiples of 1/64 s to get an exact count: 0.125 gives 8 and 1.5
    // gives 96.
    static int Frames(float seconds) { return static_cast<int>(seconds / kStep); }

    UIButtonSuper* button = nullptr;
    PointerEventData left;
    std::vector<std::string> log, sounds;
    int presses = 0;
};

TEST_F(UIButtonSuperTest, PlainClickIsRaisedOnTheNextFrame) {
    Tap();
    EXPECT_TRUE(log.empty()) << "never raised by the pointer click itself";
    RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    button->m_CanClick = false;
    Tap();
    // 32 frames leave ample time for a late click, yet the log keeps just the first one.
    RunFrames(Frames(0.5f));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(UIButtonSuperTest, DoubleClickWithinTheIntervalRaisesOnlyTheDoubleClick) {
    button->m_CanDoubleClick = true;
    button->m_DoubleClickIntervalTime = 0.125f; // 8 frames
    Tap();
    // The second tap comes 3 frames after the first, inside the 8-frame interval, so the pending
    // single click is replaced by the double click.
    RunFrames(3);
    Tap();
    RunFrames(Frames(0.125f));
    EXPECT_EQ(log, (std::vector<std::string>{"double"}));

    log.clear();
    Tap();
    // Seven of the eight frames pass without an event; the eighth raises the single click.
    RunFrames(Frames(0.125f) - 1);
    EXPECT_TRUE(log.empty()) << "a single click waits out the interval";
    RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
}

TEST_F(UIButtonSuperTest, LongPressRaisesOnPressPastTheDurationAndSwallowsTheClick) {
    button->m_CanLongPress = true;
    button->OnPointerDown(left);
    RunFrames(Frames(1.5f)); // 96 frames: past 1 s from the 65th on
    // Without m_ResponseOnceByPress, onPress fires on each frame past the duration. Frame 64 is
    // exactly 1 s and does not count, so frames 65 to 96 give 96 - 64 = 32 calls.
    EXPECT_EQ(presses, Frames(1.5f) - Frames(1.0f));
    button->OnPointerUp(left);
    button->OnPointerClick(left);
    RunFrames(Frames(0.5f));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->IsPress());

    button->m_ResponseOnceByPress = true;
    presses = 0;
    button->OnPointerDown(left);
    RunFrames(Frames(1.5f));
    EXPECT_EQ(presses, 1);
}

TEST_F(UIButtonSuperTest, HoldsOnlyTheFirstLeftOrTouchPointer) {
    PointerEventData right;
    right.pointerId = PointerEventData::kMouseRightId;
    right.button = engine::InputButton::Right;
    button->OnPointerDown(right);
    // The right button is not taken at all, which leaves the button free for the finger below.
    EXPECT_FALSE(button->IsDraging());
    PointerEventData finger;
    finger.pointerId = 3;
    button->OnPointerDown(finger);
    EXPECT_EQ(button->FingerId(), 3);
    button->OnPointerDown(left); // a second pointer is not taken
    EXPECT_EQ(button->FingerId(), 3);
    // A release counts only when its pointer is the one being held, so the button stays down until
    // finger 3 lifts.
    button->OnPointerUp(left); // nor is its release
    EXPECT_TRUE(button->IsDown());
    button->OnPointerUp(finger);
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(button->FingerId(), UIButtonSuper::kNoFinger);
    EXPECT_TRUE(button->IsDownExit());
}

TEST_F(UIButtonSuperTest, SoundsPlayFromTheFirstMatchingCell) {
    button->m_ButtonUISounds = {
        {ButtonSoundType::Down, "press"}, {ButtonSoundType::Click, "tick"}, {ButtonSoundType::Click, "unused"}};
    // No frame runs in this test, so the click sound comes from the pointer click itself, unlike
    // the onClick event, which waits for a frame.
    Tap();
    button->OnPointerEnter(left);
    EXPECT_EQ(sounds, (std::vector<std::string>{"press", "tick"})) << "no cell for Up or Enter";
    EXPECT_FALSE(button->GetButtonSound(ButtonSoundType::Drag).has_value());
    EXPECT_EQ(button->GetButtonSound(ButtonSoundType::Click)->ButtonUISoundName, "tick");
}

TEST_F(UIButtonSuperTest, NotInteractableButtonCollectsNoClicksAndNoLongPress) {
    button->SetInteractable(false);
    button->m_CanLongPress = true;
    button->OnPointerDown(left);
    // The same 96 frames that yield 32 press events on an interactable button.
    RunFrames(Frames(1.5f));
    button->OnPointerUp(left);
    button->OnPointerClick(left);
    RunFrames(Frames(0.5f));
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIButtonSuperTest, SettingsReadTheSoundCells) {
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "b"},
        {"components",
         {{{"type", "UIButtonSuper"},
           {"settings",
            {{"m_ButtonUISounds", {{{"ButtonSoundType", 0}, {"ButtonUISoundName", "down"}}, {{"ButtonSoundType", 5}}}},
             {"m_CanDoubleClick", true},
             {"m_LongPressDurationTime", 2.5}}}}}},
    }})));
    auto* b = GameObject::Find("b")->GetComponent<UIButtonSuper>();
    ASSERT_EQ(b->m_ButtonUISounds.size(), 2u);
    EXPECT_EQ(b->m_ButtonUISounds[0].ButtonUISoundName, "down");
    EXPECT_EQ(b->m_ButtonUISounds[1].ButtonSoundType, ButtonSoundType::Drag);
    // The second cell gives no sound name in the scene, so it keeps the default one.
    EXPECT_EQ(b->m_ButtonUISounds[1].ButtonUISoundName, "ui_click_button");
    EXPECT_TRUE(b->m_CanDoubleClick);
    EXPECT_FLOAT_EQ(b->m_LongPressDurationTime, 2.5f);
}

} // namespace
