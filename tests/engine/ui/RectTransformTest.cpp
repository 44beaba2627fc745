/*
 * Checks how a RectTransform turns anchors, pivot, position and size delta into a rect, a local
 * position and world corners, and how changes travel down a tree of rects. Most expected numbers
 * come from a 400 x 200 parent whose lower-left corner is the world origin, so they can be worked
 * out by hand. Size-change callbacks are counted by a probe component attached once the starting
 * geometry is in place. The last tests build the same kind of tree from JSON, clone it under a
 * parent and make sure that malformed input is refused.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Settings.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

constexpr float kTolerance = 1e-4f;

// The text in what names the case in the failure output, since the failing line lies in this
// helper and not in the test that called it.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

// Unchecked downcast: it holds only for an object made with a rect, because a plain object has
// another kind of transform. Where the type itself is under test, dynamic_cast is used instead.
RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Counts the size-change callbacks of its object.
class SizeProbe : public engine::Behaviour {
public:
    int changes = 0;
    // Width and height as read inside the callback, which shows that the rect already has its new
    // size when the callback arrives.
    Vector2 seen;
    void OnRectTransformDimensionsChange() override {
        ++changes;
        const Rect r = static_cast<RectTransform*>(transform())->rect();
        seen = {r.width, r.height};
    }
};

class RectTransformTest : public test_support::PlayerFixture {
protected:
    // A parent rect of 400 x 200 with its pivot at its lower-left corner, at the world origin.
    RectTransform* MakeParent() {
        RectTransform* parent = Rt(GameObject::CreateWithRect("parent"));
        // The anchors are a single point, so the size delta is the whole size. With pivot and
        // position at zero too, a child's local position equals its distance from the parent's
        // lower-left corner.
        parent->SetGeometry(Vector2::Zero(), Vector2::Zero(), Vector2::Zero(), Vector2::Zero(), {400, 200});
        return parent;
    }
};

TEST_F(RectTransformTest, CreateWithRectGivesDefaultsOfACentredHundredSquare) {
    GameObject* go = GameObject::CreateWithRect("ui");
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    ASSERT_NE(rt, nullptr);
    // The rect transform takes the place of the plain one: a lookup by the base type finds the
    // same component.
    EXPECT_EQ(go->GetComponent<engine::Transform>(), rt);
    EXPECT_EQ(rt->GetType().FullName(), "engine.RectTransform");
    // The default pivot is the centre, so in its own space the rect starts at minus half its size.
    ExpectRect(rt->rect(), {-50, -50, 100, 100}, "default rect");
    EXPECT_EQ(dynamic_cast<RectTransform*>(GameObject::Create("plain")->transform()), nullptr);
}

TEST_F(RectTransformTest, RectAndLocalPositionFollowAnchorsPivotAndSizeDelta) {
    RectTransform* parent = MakeParent();
    RectTransform* child = Rt(GameObject::CreateWithRect("child", parent));
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;     // in the child's own space
        Vector3 local; // the child's local position in the parent
        // Distances of the lower-left corner from anchorMin and of the upper-right corner from
        // anchorMax.
        Vector2 offsetMin, offsetMax;
    };
    // The size is the anchor span plus sizeDelta, the rect starts at -pivot * size, and the local
    // position is the point the pivot picks in the anchor span plus anchoredPosition. Stretch with
    // margins: 400 - 20 = 380 by 200 - 40 = 160, rect from (-190, -80), local (200 + 5, 100 - 5) =
    // (205, 95). Its offsetMin is position - pivot * sizeDelta = (5 + 10, -5 + 20) = (15, 15), and
    // its offsetMax is position + (1 - pivot) * sizeDelta = (5 - 10, -5 - 20) = (-5, -25).
    const Case cases[] = {
        {"centred point anchors",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {200, 100, 0},
         {-50, -25},
         {50, 25}},
        {"lower-left anchor, lower-left pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {30, 40},
         {0, 0, 30, 40},
         {10, 20, 0},
         {10, 20},
         {40, 60}},
        {"upper-right anchor, upper-right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {50, 50},
         {-50, -50, 50, 50},
         {395, 195, 0},
         {-55, -55},
         {-5, -5}},
        {"full stretch",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-200, -100, 400, 200},
         {200, 100, 0},
         {0, 0},
         {0, 0}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {5, -5},
         {-20, -40},
         {-190, -80, 380, 160},
         {205, 95, 0},
         {15, 15},
         {-5, -25}},
        {"horizontal stretch, top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {-200, -30, 400, 30},
         {200, 200, 0},
         {-0, -30},
         {0, 0}},
        {"anchors spanning a middle band, pivot off centre",
         {0.25f, 0},
         {0.75f, 0.5f},
         {0, 1},
         {0, 0},
         {10, 0},
         {0, -100, 210, 100},
         {100, 100, 0},
         {0, 0},
         {10, 0}},
    };
    for (const Case& c : cases) {
        // One child serves all cases, so the call has to replace all five values. In the last case
        // the anchors span 200 x 100 from (100, 0); the pivot (0, 1) picks that span's upper-left
        // corner (100, 100), and the size is 200 + 10 by 100.
        child->SetGeometry(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        ExpectRect(child->rect(), c.rect, c.what);
        ExpectNear(child->localPosition(), c.local, c.what);
        // The transform's local position and the one worked out from the layout have to agree, or
        // children placed through the transform chain would drift from their rects.
        ExpectNear(child->LayoutLocalPosition(), c.local, c.what);
        EXPECT_NEAR(child->offsetMin().x, c.offsetMin.x, kTolerance) << c.what;
        EXPECT_NEAR(child->offsetMin().y, c.offsetMin.y, kTolerance) << c.what;
        EXPECT_NEAR(child->offsetMax().x, c.offsetMax.x, kTolerance) << c.what;
        EXPECT_NEAR(child->offsetMax().y, c.offsetMax.y, kTolerance) << c.what;
    }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
    RectTransform* parent = MakeParent();
    RectTransform* child = Rt(GameObject::CreateWithRect("child", parent));
    // Full stretch with zero position and size delta makes the child cover the parent, so its
    // corners start at (0, 0) and (400, 200). The off-centre pivot matters: if a setter changed
    // only the size delta, the rect would resize about the pivot and both corners would move.
    child->SetGeometry({0, 0}, {1, 1}, {0.25f, 0.75f}, Vector2::Zero(), Vector2::Zero());
    engine::Vector3 before[RectTransform::CornerCount];
    child->GetWorldCorners(before);

    child->SetOffsetMin({10, 20});
    engine::Vector3 corners[RectTransform::CornerCount];
    child->GetWorldCorners(corners);
    ExpectNear(corners[RectTransform::BottomLeft], {10, 20, 0}, "moved lower-left corner");
    ExpectNear(corners[RectTransform::TopRight], before[RectTransform::TopRight], "kept upper-right corner");

    child->SetOffsetMax({-30, -40});
    child->GetWorldCorners(corners);
    ExpectNear(corners[RectTransform::BottomLeft], {10, 20, 0}, "kept lower-left corner");
    ExpectNear(corners[RectTransform::TopRight], {370, 160, 0}, "moved upper-right corner");
    EXPECT_NEAR(child->offsetMin().x, 10, kTolerance);
    EXPECT_NEAR(child->offsetMax().y, -40, kTolerance);
    // The size is 400 - 10 - 30 = 360 by 200 - 20 - 40 = 140, and the pivot puts the lower-left
    // corner at -0.25 * 360 = -90 and -0.75 * 140 = -105.
    ExpectRect(child->rect(), {-90, -105, 360, 140}, "rect after both offsets");
}

TEST_F(RectTransformTest, WorldCornersGoThroughTheWholeParentChain) {
    // A plain transform at (1000, 0) scaled by 2, a canvas-like rect under it, a panel, a button in the panel.
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetLocalPosition({1000, 0, 0});
    holder->transform()->SetLocalScale({2, 2, 1});
    RectTransform* root = Rt(GameObject::CreateWithRect("root", holder->transform()));
    // The holder has no rect, so the root is placed from the holder's origin: 800 x 600 centred on
    // (400, 300) runs from (0, 0) to (800, 600). In the world that is 1000 to 1000 + 2 * 800 =
    // 2600 across and 0 to 1200 upwards.
    root->SetGeometry(Vector2::Zero(), Vector2::Zero(), {0.5f, 0.5f}, {400, 300}, {800, 600});
    RectTransform* panel = Rt(GameObject::CreateWithRect("panel", root));
    panel->SetGeometry({0, 0}, {1, 1}, {0.5f, 0.5f}, Vector2::Zero(), {-100, -100}); // 700 x 500, centred
    RectTransform* button = Rt(GameObject::CreateWithRect("button", panel));
    button->SetGeometry({1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 50}); // lower-right corner, inset 10
    button->SetLocalScale({0.5f, 0.5f, 1});

    engine::Vector3 corners[RectTransform::CornerCount];
    root->GetWorldCorners(corners);
    ExpectNear(corners[RectTransform::BottomLeft], {1000, 0, 0}, "root lower-left");
    ExpectNear(corners[RectTransform::TopRight], {2600, 1200, 0}, "root upper-right");

    panel->GetWorldCorners(corners);
    // The margin is 50 on each side in root units and so 100 in the world: 1000 + 100 = 1100 and
    // 2600 - 100 = 2500.
    ExpectNear(corners[RectTransform::BottomLeft], {1100, 100, 0}, "panel lower-left");
    ExpectNear(corners[RectTransform::TopLeft], {1100, 1100, 0}, "panel upper-left");
    ExpectNear(corners[RectTransform::TopRight], {2500, 1100, 0}, "panel upper-right");
    ExpectNear(corners[RectTransform::BottomRight], {2500, 100, 0}, "panel lower-right");

    // The button's pivot sits 10 units in from the panel's lower-right corner (x2 in the world); its own
    // half scale halves its 200 x 50 size.
    button->GetWorldCorners(corners);
    // The pivot is the lower-right corner itself, so the button's own scale does not move it: 2500
    // - 2 * 10 = 2480 and 100 + 2 * 10 = 120. The world size is 200 * 0.5 * 2 = 200 by 50 * 0.5 *
    // 2 = 50, which puts the opposite corner at (2280, 170).
    ExpectNear(corners[RectTransform::BottomRight], {2480, 120, 0}, "button lower-right");
    ExpectNear(corners[RectTransform::TopLeft], {2280, 170, 0}, "button upper-left");
    // The engine's own transform chain agrees, because the local positions were written from the geometry.
    ExpectNear(button->position(), {2480, 120, 0}, "button pivot through Transform");

    // A rotated panel turns the button's corners about the panel's pivot.
    panel->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    button->GetWorldCorners(corners);
    // Panel pivot in the world: (1800, 600). Button lower-right relative to it was (340, -240) in panel units.
    ExpectNear(corners[RectTransform::BottomRight], {1800 + 2 * 240, 600 + 2 * 340, 0}, "rotated button");
}

TEST_F(RectTransformTest, ParentResizeMovesAndResizesStretchedChildren) {
    RectTransform* parent = MakeParent();
    RectTransform* stretched = Rt(GameObject::CreateWithRect("stretched", parent));
    stretched->SetGeometry({0, 0}, {1, 1}, {0.5f, 0.5f}, Vector2::Zero(), {-20, -20});
    RectTransform* corner = Rt(GameObject::CreateWithRect("corner", parent));
    corner->SetGeometry({1, 1}, {1, 1}, {1, 1}, Vector2::Zero(), {10, 10});
    RectTransform* grandchild = Rt(GameObject::CreateWithRect("grandchild", stretched));
    // Its width depends on the stretched rect, whose own width depends on the parent, so a resize
    // at the top has to reach two levels down.
    grandchild->SetGeometry({0, 0}, {1, 0}, {0.5f, 0}, Vector2::Zero(), {0, 5});

    parent->SetSizeDelta({600, 300});
    ExpectRect(stretched->rect(), {-290, -140, 580, 280}, "stretched");
    ExpectNear(stretched->localPosition(), {300, 150, 0}, "stretched centre");
    ExpectNear(corner->localPosition(), {600, 300, 0}, "corner follows the upper-right corner");
    ExpectRect(grandchild->rect(), {-290, 0, 580, 5}, "grandchild");
    // The stretched rect is inset by 10 on each side, so its bottom lies at 150 - 140 = 10 and its
    // middle at x = 300.
    ExpectNear(grandchild->position(), {300, 10, 0}, "grandchild along the bottom of the stretched rect");
}

TEST_F(RectTransformTest, SizeChangeCallbackFiresOncePerRealChangeOnAffectedObjects) {
    RectTransform* parent = MakeParent();
    // The probes join after their objects' geometry is set, so the counts leave out the set-up and
    // cover just the changes made below.
    auto* parentProbe = parent->gameObject()->AddComponent<SizeProbe>();
    GameObject* stretchedGo = GameObject::CreateWithRect("stretched", parent);
    RectTransform* stretched = Rt(stretchedGo);
    stretched->SetGeometry({0, 0}, {1, 1}, {0.5f, 0.5f}, Vector2::Zero(), Vector2::Zero());
    auto* stretchedProbe = stretchedGo->AddComponent<SizeProbe>();
    GameObject* fixedGo = GameObject::CreateWithRect("fixed", parent);
    auto* fixedProbe = fixedGo->AddComponent<SizeProbe>();

    parent->SetSizeDelta({500, 200});
    EXPECT_EQ(parentProbe->changes, 1);
    EXPECT_EQ(parentProbe->seen, (Vector2{500, 200}));
    EXPECT_EQ(stretchedProbe->changes, 1);
    EXPECT_EQ(stretchedProbe->seen, (Vector2{500, 200}));
    EXPECT_EQ(fixedProbe->changes, 0) << "a child between point anchors keeps its size";

    // Moving or re-pivoting does not change a size; the same size again is no change.
    parent->SetAnchoredPosition({10, 10});
    // The stretched child takes its size from the parent's size alone, so a new position or pivot
    // of the parent must not reach its probe either.
    parent->SetPivot({0.5f, 0.5f});
    parent->SetSizeDelta({500, 200});
    EXPECT_EQ(parentProbe->changes, 1);
    EXPECT_EQ(stretchedProbe->changes, 1);

    // An inactive object hears nothing; its size is taken silently when it comes back.
    stretchedGo->SetActive(false);
    parent->SetSizeDelta({300, 100});
    EXPECT_EQ(stretchedProbe->changes, 1);
    stretchedGo->SetActive(true);
    // This repeats the current size, so the parent's count stays at 2: once for 500 x 200 and once
    // for 300 x 100. The child took 300 x 100 when it was activated, and that change must not
    // surface here as a late callback.
    parent->SetSizeDelta({300, 100});
    EXPECT_EQ(stretchedProbe->changes, 1);
    EXPECT_EQ(parentProbe->changes, 2);
}

TEST_F(RectTransformTest, ReparentingIsPickedUpByForceUpdate) {
    RectTransform* small = MakeParent();
    RectTransform* big = Rt(GameObject::CreateWithRect("big"));
    big->SetGeometry(Vector2::Zero(), Vector2::Zero(), Vector2::Zero(), Vector2::Zero(), {800, 800});
    GameObject* go = GameObject::CreateWithRect("child", small);
    RectTransform* child = Rt(go);
    child->SetGeometry({0, 0}, {1, 1}, {0.5f, 0.5f}, Vector2::Zero(), Vector2::Zero());
    auto* probe = go->AddComponent<SizeProbe>();

    child->SetParent(big, false);
    ExpectRect(child->rect(), {-400, -400, 800, 800}, "rect follows the new parent at once");
    child->ForceUpdateRectTransforms();
    // Width and height both change, from 400 x 200 to 800 x 800, yet that counts as one change.
    EXPECT_EQ(probe->changes, 1);
    ExpectNear(child->localPosition(), {400, 400, 0}, "local position rewritten");
}

TEST_F(RectTransformTest, LoadsFromTheJsonFormAndInstantiatesUnderANewParent) {
    // The panel gives its geometry as offsets and the badge as position and size delta, so both
    // ways of writing a rect are read. The panel leaves out its pivot and keeps the centred
    // default.
    const nlohmann::json data = {
        {"object",
         {{"name", "panel"},
          {"rectTransform",
           {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"offsetMin", {10, 20}}, {"offsetMax", {-30, -40}}}},
          {"children",
           {{{"name", "badge"},
             {"rectTransform",
              {{"anchorMin", {1, 1}},
               {"anchorMax", {1, 1}},
               {"pivot", {1, 1}},
               {"anchoredPosition", {-4, -4}},
               {"sizeDelta", {16, 16}},
               {"localScale", {2, 2, 1}}}}}}}}}};
    // The template is owned by this test and has no parent, so the checks on it use values that
    // need no parent size. The size delta follows from the offsets: offsetMax - offsetMin = (-30 -
    // 10, -40 - 20) = (-40, -60).
    std::unique_ptr<GameObject> tree = engine::SceneFile::BuildTemplate(data, "panel.json");
    auto* panel = dynamic_cast<RectTransform*>(tree->transform());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(panel->offsetMax(), (Vector2{-30, -40}));
    EXPECT_EQ(panel->sizeDelta(), (Vector2{-40, -60}));
    auto* badge = dynamic_cast<RectTransform*>(panel->Find("badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->localScale(), (Vector3{2, 2, 1}));

    RectTransform* host = MakeParent();
    GameObject* copy = engine::Instantiate(*tree, host);
    auto* copied = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(copied, nullptr) << "a clone keeps its rect transform";
    // The size is 400 - 40 = 360 by 200 - 60 = 140, and the centred pivot starts the rect at
    // (-180, -70).
    ExpectRect(copied->rect(), {-180, -70, 360, 140}, "instance in a 400 x 200 parent");
    auto* copiedBadge = dynamic_cast<RectTransform*>(copied->Find("badge"));
    ASSERT_NE(copiedBadge, nullptr);
    EXPECT_EQ(copiedBadge->anchoredPosition(), (Vector2{-4, -4}));
    // The instance's local positions are written from the geometry under its new parent when it wakes.
    ExpectNear(copiedBadge->position(), {366, 156, 0}, "badge in the upper-right corner of the instance");
}

TEST_F(RectTransformTest, JsonWithBothTransformFormsOrBadFieldsIsRejected) {
    // An object has one transform, so naming both forms is an error even when both are empty.
    const nlohmann::json both = {
        {"object",
         {{"name", "x"}, {"transform", nlohmann::json::object()}, {"rectTransform", nlohmann::json::object()}}}};
    EXPECT_THROW(engine::SceneFile::BuildTemplate(both, "both.json"), engine::SceneFileError);
    const nlohmann::json bad = {{"object", {{"name", "x"}, {"rectTransform", {{"pivot", "middle"}}}}}};
    // The exception is caught by hand because its text matters too: it has to name the offending
    // field, so that the mistake can be found in the scene data. FAIL is reached only when nothing
    // was thrown.
    try {
        engine::SceneFile::BuildTemplate(bad, "bad.json");
        FAIL() << "no error";
    } catch (const engine::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("pivot"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace engine_test
