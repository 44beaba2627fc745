/*
 * Checks a guidance mask by sending taps through the event system and counting who receives them.
 * The mask covers a full-screen button: when it lets a tap through, belowClicks rises, and when it
 * blocks, the button hears nothing. Releases are counted apart in btnEvents, which depends on
 * skipCount and on whether the skip button was hit. The mask calls change lasting state, so the
 * order of steps within a test matters.
 */
#include "ui/guide/UserGuidance.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiEventTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// A full-screen mask over a button, both on one canvas, with an event system; a hand and a skip button.
class UserGuidanceTest : public ui_test_support::UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        ui_test_support::MakeEventSystem();
        GameObject* canvas = ui_test_support::MakeCanvas("Canvas");
        // Button and mask have the same size and the same canvas, so creation order is what puts
        // the mask on top. Making the mask first would let the button take the taps instead.
        below = ui_test_support::MakeRect("below", canvas->transform(), 0, 0, 800, 600)->AddComponent<engine::Button>();
        below->onClick().Add([this] { ++belowClicks; });
        GameObject* maskObject = ui_test_support::MakeRect("mask", canvas->transform(), 0, 0, 800, 600);
        hand = ui_test_support::MakeRect("hand", maskObject->transform(), 0, 0, 10, 10, false);
        skip = ui_test_support::MakeRect("skip", maskObject->transform(), 700, 500, 100, 100)
                   ->AddComponent<engine::Button>();
        // The hand and the skip button are handed over right after the component is added and
        // before the frame at the end of the setup, so each test starts with a mask that has been
        // through a frame with its parts in place.
        mask = maskObject->AddComponent<UserGuidance>();
        mask->handTrans.Reset(hand->transform());
        mask->skipBtn.Reset(skip);
        mask->btnEvent.Add([this] { ++btnEvents; });
        RunFrames(1);
    }
    UserGuidance* mask = nullptr;
    engine::Button* below = nullptr;
    engine::Button* skip = nullptr;
    GameObject* hand = nullptr;
    int belowClicks = 0, btnEvents = 0;
};

TEST_F(UserGuidanceTest, OpenAreaDecidesWhetherTapsReachWhatLiesBelow) {
    struct Case {
        const char* step;
        std::function<void()> apply;
        bool reachesBelow;
    };
    // The steps run one after another on the same mask, alternating between open and blocking, so
    // each has to undo what the previous one left. A null target with no hand still blocks the
    // whole screen.
    const Case cases[] = {
        {"mask none", [this] { mask->OnMaskNone(); }, true},
        {"mask all", [this] { mask->OnMaskAll(); }, false},
        {"rect hide", [this] { mask->OnMaskRectHide(); }, true},
        {"rect show", [this] { mask->OnMaskRectShow(nullptr, false); }, false},
    };
    for (const Case& c : cases) {
        c.apply();
        belowClicks = 0;
        Tap({100, 100});
        EXPECT_EQ(belowClicks, c.reachesBelow ? 1 : 0) << c.step;
        // The flag valid means that the mask takes the tap itself, so it is the opposite of
        // reaching the button below.
        EXPECT_EQ(mask->valid, !c.reachesBelow) << c.step;
    }
    // The last step left the mask blocking, and the hole is written straight into the field. The
    // point 100,100 lies inside it and 300,300 outside, so two taps give one click.
    mask->mastRect = {50, 50, 100, 100}; // an open hole: only taps inside it pass
    belowClicks = 0;
    Tap({100, 100});
    Tap({300, 300});
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(UserGuidanceTest, HandFollowsTheShowAndHideCalls) {
    GameObject* target = ui_test_support::MakeRect("target", mask->transform(), 300, 200, 20, 20, false);
    // The hand takes x and y from the target but keeps its own z, so its depth is remembered here
    // before the call moves it.
    const engine::Vector3 handBefore = hand->transform()->position();
    mask->OnMaskRectShow(static_cast<engine::RectTransform*>(target->transform()), true);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(hand->transform()->position().x, target->transform()->position().x);
    EXPECT_EQ(hand->transform()->position().y, target->transform()->position().y);
    EXPECT_EQ(hand->transform()->position().z, handBefore.z);
    mask->OnMaskRectHide();
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(mask->isShowAnim);
    // With no target to follow, the second argument alone brings the hand back after the hide.
    // That gives the next call a visible hand to leave alone, and OnMaskAll one to switch off.
    mask->OnMaskRectShow(nullptr, true);
    mask->OnMaskNone(); // leaves the hand as it is
    EXPECT_TRUE(hand->activeSelf());
    mask->OnMaskAll();
    EXPECT_FALSE(hand->activeSelf());
}

TEST_F(UserGuidanceTest, ReleasesRaiseBtnEventOnlyWithSkipCountOneAndNeverForTheSkipButton) {
    int skips = 0;
    mask->RegOnSkipBtnClick([&] { ++skips; });
    mask->OnMaskAll();
    Tap({100, 100});
    EXPECT_EQ(btnEvents, 0) << "the default skip count raises nothing";
    // With skipCount at 1 each ordinary release on the mask raises the event once, so the next two
    // taps take the count from 0 to 2.
    mask->skipCount = 1;
    Tap({100, 100});
    Tap({200, 100});
    EXPECT_EQ(btnEvents, 2);
    // The skip button spans 700 to 800 by 500 to 600, so this tap lands inside it. Its callback
    // runs, and the release must not also count as a tap on the mask, so btnEvents stays at 2.
    Tap({750, 550}); // the skip button
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(btnEvents, 2);
    EXPECT_FALSE(mask->isSkip) << "the skip mark lasts for its own release only";
    // Had the skip mark survived its own release, this tap would be swallowed and the count would
    // stay at 2 instead of reaching 3.
    Tap({100, 100});
    EXPECT_EQ(btnEvents, 3);
    // A touch release counts like the mouse.
    engine::PointerInput::BeginTouch(0, {100, 100});
    // A frame runs between begin and end so that the press is processed before the release
    // arrives.
    RunFrames(1);
    engine::PointerInput::EndTouch(0);
    RunFrames(1);
    EXPECT_EQ(btnEvents, 4);
}

TEST_F(UserGuidanceTest, SkipWithoutCallbackIsNotASkip) {
    mask->skipCount = 1;
    // The tap below lands on the skip button, but with an empty callback there is nothing to skip
    // to. The release is then treated like any other and raises btnEvent once.
    mask->onSkipBtnClick = nullptr;
    mask->OnMaskAll();
    Tap({750, 550});
    EXPECT_EQ(btnEvents, 1);
}

} // namespace
