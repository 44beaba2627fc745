/*
 * Shows and hides a group of toggles through OnClickedToggle and follows the tweens frame by
 * frame. Showing fades the toggles in one by one while their backgrounds slide to 0 together;
 * hiding makes them transparent at once and sends the backgrounds back to their offsets. SetUp
 * builds the hierarchy and runs one frame before a test touches the group.
 */
#include "ui/input/SmallToggleGroup.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "packages/tween/Tween.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;

// A group of three toggles, each with a canvas group and a "Background" image child.
class SmallToggleGroupTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        player().clock().SetManual(1.0f / 64.0f);
        root = GameObject::CreateWithRect("group");
        root->AddComponent<engine::CanvasGroup>();
        group = root->AddComponent<SmallToggleGroup>();
        group->fadeTime = 0.125f; // 8 frames
        group->moveTime = 0.25f;  // 16 frames
        for (int i = 0; i < 3; ++i) {
            GameObject* t = GameObject::CreateWithRect("t" + std::to_string(i), root->transform());
            t->AddComponent<engine::Toggle>();
            t->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
            backgrounds.push_back(GameObject::CreateWithRect("Background", t->transform())->transform());
        }
        // A child without a Toggle must stay out of smallToggles, which the first test expects to
        // hold three entries.
        GameObject::CreateWithRect("not a toggle", root->transform());
        RunFrames(1);
    }
    void TearDown() override {
        // Tweens may still be running when a test ends, so they are stopped before the fixture is
        // torn down.
        tween::KillAll();
        PlayerFixture::TearDown();
    }
    float Alpha(int i) { return group->smallToggles[i]->GetComponent<engine::CanvasGroup>()->alpha(); }
    float Y(int i) { return backgrounds[i]->localPosition().y; }

    GameObject* root = nullptr;
    SmallToggleGroup* group = nullptr;
    std::vector<engine::Transform*> backgrounds;
};

TEST_F(SmallToggleGroupTest, ShowFadesTheTogglesOneAfterAnotherAndSlidesAllTogether) {
    ASSERT_EQ(group->smallToggles.size(), 3u);
    group->OnClickedToggle(false);
    EXPECT_FALSE(root->activeSelf());
    RunFrames(2);
    // Hidden offsets grow by 46 per toggle: 46, 92 and 138 for indices 0 to 2.
    EXPECT_EQ(Y(2), 46 * 3);
    group->OnClickedToggle(true);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->GetComponent<engine::CanvasGroup>()->alpha(), 1);
    // Eight frames complete one fade but only half of the 16-frame slide, so Y(2) lies strictly
    // between its two ends.
    RunFrames(8);
    EXPECT_EQ(Alpha(0), 1);
    EXPECT_EQ(Alpha(1), 0) << "the second fade waits for the first";
    EXPECT_GT(Y(2), 0);
    EXPECT_LT(Y(2), 46 * 3);
    // Now 24 frames have passed, exactly three fades of 8 in a row; the slide ended at frame 16.
    RunFrames(16);
    EXPECT_EQ(Alpha(1), 1);
    EXPECT_EQ(Alpha(2), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Y(i), 0) << i;
}

TEST_F(SmallToggleGroupTest, HideSetsEverythingTransparentAndStopsAShowInProgress) {
    group->OnClickedToggle(true);
    // Stops halfway through the first fade, with the other two still waiting.
    RunFrames(4);
    group->OnClickedToggle(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Alpha(i), 0) << i;
    EXPECT_EQ(root->GetComponent<engine::CanvasGroup>()->alpha(), 0);
    // Longer than the 24 frames a full show takes, so a surviving fade would be seen here.
    RunFrames(30);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Alpha(i), 0) << "the show's fades were stopped";
        EXPECT_EQ(Y(i), 46 * (i + 1));
    }
}

TEST_F(SmallToggleGroupTest, DisablingTheComponentDeactivatesItsObject) {
    group->SetEnabled(false);
    EXPECT_FALSE(root->activeSelf());
    // A parent switched off leaves the group switched off too, without trouble.
    group->SetEnabled(true);
    root->SetActive(true);
    GameObject* parent = GameObject::CreateWithRect("parent");
    root->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    RunFrames(1);
    // Only the parent was switched off, so a false activeSelf on root shows that the group
    // deactivated its own object too.
    EXPECT_FALSE(root->activeSelf());
}

} // namespace
