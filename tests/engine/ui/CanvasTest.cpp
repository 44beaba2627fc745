/*
 * Checks how a root canvas sizes itself to the screen, how nested canvases choose their sorting
 * order, and how canvas settings load from a scene. The sizing test sets the resolution, lets a
 * frame run so that the canvas and its scaler take it up, then measures a panel stretched over the
 * canvas. The sorting test needs no frames, since its answers follow from the hierarchy and flags
 * at the time of the call.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Factors such as 1920 / 720 have no exact float value, so corners and sizes derived from them are
// compared with some slack.
constexpr float kTolerance = 1e-3f;

// Compares x and y only; a difference in z goes unnoticed.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// Counts the size notifications sent to its object, so that a test can tell one change from
// repeated ones.
class SizeCounter : public engine::Behaviour {
public:
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};

class CanvasTest : public test_support::PlayerFixture {};

TEST_F(CanvasTest, RootCanvasCoversTheScreenThroughItsScalerAndFollowsResolutionChanges) {
    engine::Screen::SetResolution(1080, 1920);
    GameObject* root = GameObject::CreateWithRect("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({720, 1280});
    GameObject* panelGo = GameObject::CreateWithRect("panel", root->transform());
    auto* panel = static_cast<RectTransform*>(panelGo->transform());
    // Anchors at 0 and 1 with zero offsets make the panel take the canvas rect exactly, so its
    // corners and size stand for the canvas's own.
    panel->SetGeometry({0, 0}, {1, 1}, {0.5f, 0.5f}, Vector2::Zero(), Vector2::Zero());
    RunFrames(1);
    // Added after the first frame, so the initial sizing of the canvas is not counted.
    auto* counter = panelGo->AddComponent<SizeCounter>();

    // Both ratios agree here, 1080 / 720 = 1920 / 1280 = 1.5, so the match weight has no
    // influence. The rect is in canvas units, screen pixels divided by the factor, while the world
    // corners are in pixels.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    auto* rt = canvas->rectTransform();
    EXPECT_FLOAT_EQ(rt->rect().width, 720);
    EXPECT_FLOAT_EQ(rt->rect().height, 1280);
    Vector3 corners[RectTransform::CornerCount];
    panel->GetWorldCorners(corners);
    ExpectNear(corners[RectTransform::BottomLeft], {0, 0, 0}, "panel lower-left on the screen's");
    ExpectNear(corners[RectTransform::TopRight], {1080, 1920, 0}, "panel upper-right on the screen's");
    RunFrames(1);
    EXPECT_EQ(counter->changes, 0) << "an unchanged screen changes no size";

    engine::Screen::SetResolution(1920, 1080); // turned to landscape; the width is matched
    RunFrames(1);
    // The factor is 1920 / 720 = 2.667, which leaves a height of 1080 / 2.667 = 405 units. The
    // width stays 720, so only the height changes.
    EXPECT_NEAR(canvas->scaleFactor(), 1920.0f / 720.0f, kTolerance);
    EXPECT_NEAR(panel->rect().width, 720, kTolerance);
    EXPECT_NEAR(panel->rect().height, 405, kTolerance);
    panel->GetWorldCorners(corners);
    ExpectNear(corners[RectTransform::TopRight], {1920, 1080, 0}, "panel upper-right after the turn");
    EXPECT_EQ(counter->changes, 1) << "one size change for the frame, however often the canvas is refreshed";
}

TEST_F(CanvasTest, NestedCanvasesSortWithTheirParentUnlessTheyOverride) {
    GameObject* rootGo = GameObject::CreateWithRect("root");
    auto* root = rootGo->AddComponent<Canvas>();
    // The three orders, 10, 3 and 7, differ so that each expected value shows which canvas it came
    // from.
    root->SetSortingOrder(10);
    GameObject* midGo = GameObject::CreateWithRect("mid", rootGo->transform());
    auto* mid = midGo->AddComponent<Canvas>();
    mid->SetSortingOrder(3);
    GameObject* plain = GameObject::CreateWithRect("plain", midGo->transform());
    // The object between has no canvas, so the leaf has to look past it to find its parent canvas.
    auto* leaf = GameObject::CreateWithRect("leaf", plain->transform())->AddComponent<Canvas>();
    leaf->SetSortingOrder(7);

    EXPECT_TRUE(root->isRootCanvas());
    EXPECT_FALSE(mid->isRootCanvas());
    EXPECT_EQ(leaf->rootCanvas(), root);
    EXPECT_EQ(mid->renderOrder(), 10);
    EXPECT_EQ(leaf->renderOrder(), 10);
    // The leaf does not override yet, so it follows its nearest overriding ancestor and moves from
    // 10 to 3 together with it.
    mid->SetOverrideSorting(true);
    EXPECT_EQ(mid->renderOrder(), 3);
    EXPECT_EQ(leaf->renderOrder(), 3);
    leaf->SetOverrideSorting(true);
    EXPECT_EQ(leaf->renderOrder(), 7);
    EXPECT_EQ(leaf->sortingOrder(), 7);
    EXPECT_EQ(leaf->sortingLayerName(), "Default");

    // A disabled canvas no longer counts as a parent.
    root->SetEnabled(false);
    EXPECT_TRUE(mid->isRootCanvas());
}

TEST_F(CanvasTest, SettingsComeFromTheJsonForm) {
    const nlohmann::json objects = nlohmann::json::array({{{"name", "ui"},
                                                           {"rectTransform", nlohmann::json::object()},
                                                           {"components",
                                                            {{{"type", "engine.Canvas"},
                                                              {"settings",
                                                               {{"m_RenderMode", 2},
                                                                {"m_SortingOrder", 42},
                                                                {"m_OverrideSorting", true},
                                                                {"m_SortingLayerName", "Top"}}}}}}}});
    ASSERT_NE(LoadScene(SceneJson(objects)), nullptr);
    auto* canvas = GameObject::Find("ui")->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::WorldSpace);
    EXPECT_EQ(canvas->sortingOrder(), 42);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingLayerName(), "Top");
    // A world-space canvas keeps its own rect.
    RunFrames(1);
    // Had the canvas been fitted to the screen, the frame would have replaced the default width.
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, RectTransform::kDefaultSizeDelta.x);
}

} // namespace
} // namespace engine_test
