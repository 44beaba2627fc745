/*
 * Checks two RectTransform setters that take a final size and work out the size delta: one pins a
 * rect to a parent edge, the other sizes it between the anchors it already has. The first runs
 * through a table of the four edges and checks the stored values as well as the placed rect, so
 * both views have to agree. The second uses a stretched rect, where size and size delta differ.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::RectTransform;
using engine::Vector2;
using layout_test::MakeRect;

class RectTransformEdgeTest : public test_support::PlayerFixture {};

// A 400 x 200 parent; the child (pivot 0.25, 0.75) is pinned 30 inside one edge with a length of 50 on that
// axis; the other axis keeps its centred anchors, position 7 and size 60.
TEST_F(RectTransformEdgeTest, InsetFromEachParentEdgePinsTheNearSide) {
    struct Case {
        RectTransform::Edge edge;
        float anchor;   // both anchors on the pinned axis
        float position; // anchored position on the pinned axis
        float nearSide; // distance of the near side from that edge, measured on the placed rect
    };
    // The pivot's distance to the near side is 0.25 of 50 for Left and 0.75 for Right; as y grows
    // upwards, it is 0.25 for Top and 0.75 for Bottom. Right and Top count back from anchor 1, so
    // their positions are negative: Right gives -30 - 37.5 = -67.5.
    const Case cases[] = {
        {RectTransform::Left, 0, 30 + 50 * 0.25f, 30},
        {RectTransform::Right, 1, -30 - 50 * 0.75f, 30},
        {RectTransform::Top, 1, -30 - 50 * 0.25f, 30},
        {RectTransform::Bottom, 0, 30 + 50 * 0.75f, 30},
    };
    for (const Case& c : cases) {
        RectTransform* parent = MakeRect("parent", {400, 200});
        RectTransform* child = MakeRect("child", {60, 60}, parent);
        child->SetPivot({0.25f, 0.75f});
        child->SetAnchoredPosition({7, 7});
        child->SetInsetAndSizeFromParentEdge(c.edge, 30, 50);
        const bool vertical = c.edge == RectTransform::Top || c.edge == RectTransform::Bottom;
        // on reads the component that the edge pins and off the other one, so the same checks
        // serve all four edges.
        const auto on = [&](Vector2 v) { return vertical ? v.y : v.x; };
        const auto off = [&](Vector2 v) { return vertical ? v.x : v.y; };
        EXPECT_EQ(on(child->anchorMin()), c.anchor) << c.edge;
        EXPECT_EQ(on(child->anchorMax()), c.anchor) << c.edge;
        EXPECT_FLOAT_EQ(on(child->anchoredPosition()), c.position) << c.edge;
        EXPECT_FLOAT_EQ(on(child->sizeDelta()), 50) << c.edge;
        EXPECT_EQ(off(child->anchorMin()), 0.5f) << c.edge;
        EXPECT_FLOAT_EQ(off(child->anchoredPosition()), 7) << c.edge;
        EXPECT_FLOAT_EQ(off(child->sizeDelta()), 60) << c.edge;

        const layout_test::Placement p = layout_test::PlacementOf(child);
        // Left and top are measured from the parent's upper-left corner, so the right and bottom
        // distances are what remains of 400 and 200. For Right the pivot lands at 400 - 67.5 =
        // 332.5 and the left side at 320, and 400 - 320 - 50 = 30.
        const float nearSide = c.edge == RectTransform::Left    ? p.left
                               : c.edge == RectTransform::Right ? 400 - p.left - p.width
                               : c.edge == RectTransform::Top   ? p.top
                                                                : 200 - p.top - p.height;
        EXPECT_NEAR(nearSide, c.nearSide, layout_test::kTolerance) << c.edge;
        // Each case builds its own pair, so values left by one edge do not reach the next.
        engine::Object::DestroyImmediate(parent->gameObject());
    }
}

TEST_F(RectTransformEdgeTest, SizeWithCurrentAnchorsAbsorbsTheAnchorSpan) {
    RectTransform* parent = MakeRect("parent", {400, 200});
    RectTransform* child = MakeRect("child", {10, 10}, parent);
    child->SetAnchorMin({0.25f, 0});
    child->SetAnchorMax({0.75f, 1});
    child->SetSizeWithCurrentAnchors(RectTransform::Horizontal, 150); // span 200
    child->SetSizeWithCurrentAnchors(RectTransform::Vertical, 180);   // span 200
    // Size is anchor span plus size delta: 150 - 0.5 * 400 = -50 across and 180 - 1 * 200 = -20
    // upwards.
    EXPECT_FLOAT_EQ(child->sizeDelta().x, -50);
    EXPECT_FLOAT_EQ(child->sizeDelta().y, -20);
    EXPECT_FLOAT_EQ(child->rect().width, 150);
    EXPECT_FLOAT_EQ(child->rect().height, 180);
}

} // namespace
} // namespace engine_test
