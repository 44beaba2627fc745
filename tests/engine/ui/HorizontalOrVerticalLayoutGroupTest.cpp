/*
 * Checks how the row and column layout groups share out space: small rect trees are built, rebuilt
 * and compared with worked numbers. A case sets sizes through layout elements and options on the
 * group, then calls ForceRebuildLayoutImmediate, so no frame has to run before the placements are
 * read. MakeRow appends to the fixture's list of children, so a test that builds several rows
 * clears the list and destroys the old row between cases.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::HorizontalLayoutGroup;
using engine::LayoutElement;
using engine::LayoutRebuilder;
using engine::RectTransform;
using engine::TextAnchor;
using engine::VerticalLayoutGroup;
using layout_test::ExpectPlacement;
using layout_test::MakeRect;
using layout_test::Placement;

// Sizes a child's layout element asks for; kUnset where not given.
struct Ask {
    // The field order is the one used in the case tables: {20, 50} is minimum 20 and preferred 50,
    // and {0, 80, 3} adds a flexible share of 3.
    float min = LayoutElement::kUnset, preferred = LayoutElement::kUnset, flexible = LayoutElement::kUnset;
};

class HorizontalOrVerticalLayoutGroupTest : public test_support::PlayerFixture {
protected:
    // A row of three children under a parent of `size`, padding left 10, right 20, top 5, bottom 5, spacing 10.
    // `widths` go to the children's layout elements; every child asks for a height of min 10, preferred 40.
    HorizontalLayoutGroup* MakeRow(engine::Vector2 size, const std::vector<Ask>& widths) {
        RectTransform* parent = MakeRect("row", size);
        auto* group = parent->gameObject()->AddComponent<HorizontalLayoutGroup>();
        // Padding is given as left, right, top, bottom. With three children, padding and the two
        // gaps take 30 + 20 = 50 of the width.
        group->SetPadding({10, 20, 5, 5});
        group->SetSpacing(10);
        // Expansion is off so that the sizes asked for decide the result; a test that wants it
        // turns it back on after this call.
        group->SetChildForceExpandWidth(false);
        group->SetChildForceExpandHeight(false);
        for (size_t i = 0; i < widths.size(); ++i) {
            RectTransform* child = MakeRect("c" + std::to_string(i), {30, 30}, parent);
            auto* element = child->gameObject()->AddComponent<LayoutElement>();
            element->SetMinWidth(widths[i].min);
            element->SetPreferredWidth(widths[i].preferred);
            element->SetFlexibleWidth(widths[i].flexible);
            element->SetMinHeight(10);
            element->SetPreferredHeight(40);
            children.push_back(child);
        }
        return group;
    }
    // Filled by MakeRow in sibling order, so an index here matches a case's expected values. The
    // pointers don't own the rects and dangle once the row is destroyed.
    std::vector<RectTransform*> children;
};

// The row's width picks the rule. Above the preferred total, the surplus goes to flexible children
// by share, or to the alignment when none is flexible. Between the minimum and preferred totals,
// sizes are interpolated. Below the minimum total, children keep their minimum and run past the
// edge. The preferred total is 190 + 50 = 240, which leaves 160 of 400.
TEST_F(HorizontalOrVerticalLayoutGroupTest, RowSharesWidthByPreferredMinimumAndFlexibleSizes) {
    struct Case {
        const char* what;
        float width;
        std::vector<Ask> asks;
        TextAnchor alignment;
        bool forceExpand;
        // A left edge is the one before it plus that child's width and the spacing. For shares 1:3
        // the surplus splits into 40 and 120, so the widths are 90 and 200 and the lefts 10, 110
        // and 320.
        std::vector<float> lefts, widths;
    };
    // Centred, half of the spare 160 goes in front, so the row starts at 10 + 80 = 90. Force
    // expand gives each child 160 / 3 = 53.333 more. At width 150 the minimum total is 90 + 50 =
    // 140, so (150 - 140) / (240 - 140) = 0.1 of each child's range is added: 20 + 3, 30 + 5, 40 +
    // 2. At width 100 the last child ends at 80 + 40 = 120, outside the row.
    const Case cases[] = {
        {"room to spare, nothing flexible: placed by the alignment's start",
         400,
         {{0, 50}, {0, 80}, {0, 60}},
         TextAnchor::UpperLeft,
         false,
         {10, 70, 160},
         {50, 80, 60}},
        {"room to spare, centred: the row of 240 sits in the middle",
         400,
         {{0, 50}, {0, 80}, {0, 60}},
         TextAnchor::MiddleCenter,
         false,
         {90, 150, 240},
         {50, 80, 60}},
        {"the flexible child takes all the surplus of 160",
         400,
         {{0, 50}, {0, 80, 1}, {0, 60}},
         TextAnchor::MiddleCenter,
         false,
         {10, 70, 320},
         {50, 240, 60}},
        {"flexible shares 1:3",
         400,
         {{0, 50, 1}, {0, 80, 3}, {0, 60}},
         TextAnchor::UpperLeft,
         false,
         {10, 110, 320},
         {90, 200, 60}},
        {"force expand makes each child flexible 1",
         400,
         {{0, 50}, {0, 80}, {0, 60}},
         TextAnchor::UpperLeft,
         true,
         {10, 123.333f, 266.667f},
         {103.333f, 133.333f, 113.333f}},
        {"too narrow: a tenth of the way from minimum to preferred",
         150,
         {{20, 50}, {30, 80}, {40, 60}},
         TextAnchor::UpperLeft,
         false,
         {10, 43, 88},
         {23, 35, 42}},
        {"narrower than the minimum: minimum sizes overflow",
         100,
         {{20, 50}, {30, 80}, {40, 60}},
         TextAnchor::UpperLeft,
         false,
         {10, 40, 80},
         {20, 30, 40}},
    };
    for (const Case& c : cases) {
        children.clear();
        HorizontalLayoutGroup* group = MakeRow({c.width, 100}, c.asks);
        group->SetChildAlignment(c.alignment);
        group->SetChildForceExpandWidth(c.forceExpand);
        LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
        for (size_t i = 0; i < children.size(); ++i) {
            const Placement p = layout_test::PlacementOf(children[i]);
            EXPECT_NEAR(p.left, c.lefts[i], layout_test::kTolerance) << c.what << " child " << i;
            EXPECT_NEAR(p.width, c.widths[i], layout_test::kTolerance) << c.what << " child " << i;
        }
        engine::Object::DestroyImmediate(group->gameObject());
    }
}

// Along the row, sizes add up: 90 and 190 are the children's sums, 30 the padding and 20 the two
// gaps. The first child gives no flexible width, so it adds nothing to 2 + 1.
TEST_F(HorizontalOrVerticalLayoutGroupTest, RowTotalsAreTheGroupsOwnLayoutSizes) {
    HorizontalLayoutGroup* group = MakeRow({400, 100}, {{20, 50}, {30, 80, 2}, {40, 60, 1}});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
    const RectTransform* rect = group->rectTransform();
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetMinWidth(rect), 30 + 90 + 20);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(rect), 30 + 190 + 20);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetFlexibleWidth(rect), 3);
    // Across the row: the largest child plus the padding.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetMinHeight(rect), 10 + 10);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(rect), 40 + 10);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetFlexibleHeight(rect), 0);
}

// The inner height is 100 - 5 - 5 = 90. A child that isn't flexible takes its preferred 40 and the
// alignment places the spare 50: centred at 5 + 25 = 30, at the bottom at 5 + 50 = 55.
TEST_F(HorizontalOrVerticalLayoutGroupTest, AcrossTheRowChildrenFillUpToPreferredOrTheWholeRectWhenFlexible) {
    struct Case {
        const char* what;
        TextAnchor alignment;
        bool forceExpandHeight;
        float top, height;
    };
    const Case cases[] = {
        {"preferred 40 at the top padding", TextAnchor::UpperLeft, false, 5, 40},
        {"centred in the 100 high rect", TextAnchor::MiddleLeft, false, 30, 40},
        {"at the bottom", TextAnchor::LowerLeft, false, 55, 40},
        {"flexible: the inner height", TextAnchor::MiddleLeft, true, 5, 90},
    };
    for (const Case& c : cases) {
        children.clear();
        HorizontalLayoutGroup* group = MakeRow({400, 100}, {{0, 50}});
        group->SetChildAlignment(c.alignment);
        group->SetChildForceExpandHeight(c.forceExpandHeight);
        LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
        const Placement p = layout_test::PlacementOf(children[0]);
        EXPECT_NEAR(p.top, c.top, layout_test::kTolerance) << c.what;
        EXPECT_NEAR(p.height, c.height, layout_test::kTolerance) << c.what;
        engine::Object::DestroyImmediate(group->gameObject());
    }
}

// With control off, the group moves children without resizing them. Their own rect sizes enter the
// calculation, and expansion enlarges the slots instead of the children.
TEST_F(HorizontalOrVerticalLayoutGroupTest, UncontrolledChildrenKeepTheirSizeAndAreAlignedInTheirSpace) {
    RectTransform* parent = MakeRect("column", {200, 300});
    auto* group = parent->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(true);
    group->SetChildAlignment(TextAnchor::UpperCenter);
    group->SetSpacing(10);
    RectTransform* a = MakeRect("a", {60, 50}, parent);
    RectTransform* b = MakeRect("b", {100, 70}, parent);
    LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    // Column of 50 + 10 + 70 = 130 in 300: each child is flexible 1 (force expand) so each slot grows by 85
    // and the child sits at the top of its slot (upper alignment); across, each is centred in 200.
    ExpectPlacement(a, {70, 0, 60, 50}, "a");
    // The first slot is 50 + 85 = 135 high, so the second starts at 135 + 10 = 145.
    ExpectPlacement(b, {50, 145, 100, 70}, "b");
}

// Reversing changes which child comes first, not the direction of flow: the last child starts at
// the top padding of 10 and the other follows at 10 + 60 + 5 = 75. Width expansion isn't switched
// off, so the items fill the 200 though none asks for a width.
TEST_F(HorizontalOrVerticalLayoutGroupTest, ColumnFlowsTopDownAndReverseArrangementStartsWithTheLast) {
    for (bool reverse : {false, true}) {
        RectTransform* parent = MakeRect("column", {200, 300});
        auto* group = parent->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->SetPadding({0, 0, 10, 0});
        group->SetSpacing(5);
        group->SetChildForceExpandHeight(false);
        group->SetReverseArrangement(reverse);
        std::vector<RectTransform*> items;
        for (float height : {40.0f, 60.0f}) {
            RectTransform* child = MakeRect("item", {10, 10}, parent);
            child->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(height);
            items.push_back(child);
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
        if (!reverse) {
            ExpectPlacement(items[0], {0, 10, 200, 40}, "first");
            ExpectPlacement(items[1], {0, 55, 200, 60}, "second");
        } else {
            ExpectPlacement(items[1], {0, 10, 200, 60}, "reversed first");
            ExpectPlacement(items[0], {0, 75, 200, 40}, "reversed second");
        }
        engine::Object::DestroyImmediate(parent->gameObject());
    }
}

// No padding or spacing is set, so a left-out child that still took up room would show as a shift
// of the children after it.
TEST_F(HorizontalOrVerticalLayoutGroupTest, IgnoredInactiveAndPlainChildrenAreLeftOut) {
    RectTransform* parent = MakeRect("row", {400, 100});
    auto* group = parent->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildForceExpandWidth(false);
    RectTransform* ignored = MakeRect("ignored", {33, 33}, parent);
    ignored->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    RectTransform* inactive = MakeRect("inactive", {33, 33}, parent);
    inactive->gameObject()->SetActive(false);
    // Created without a rect, so the group has nothing to size or place here.
    engine::GameObject::Create("plain", parent);
    RectTransform* placed = MakeRect("placed", {10, 10}, parent);
    placed->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(70);
    RectTransform* disabledIgnorer = MakeRect("disabled ignorer", {10, 10}, parent);
    auto* off = disabledIgnorer->gameObject()->AddComponent<LayoutElement>();
    off->SetPreferredWidth(50);
    off->SetIgnoreLayout(true);
    // The element holds both a width and the ignore flag when it is switched off, and neither may
    // count. The child stays in the layout, asks for no width and gets 0.
    off->SetEnabled(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    EXPECT_EQ(group->rectChildren(), (std::vector<RectTransform*>{placed, disabledIgnorer}));
    ExpectPlacement(placed, {0, 0, 70, 100}, "placed first");
    ExpectPlacement(disabledIgnorer, {70, 0, 0, 100}, "a disabled element neither ignores nor sizes");
    EXPECT_EQ(ignored->sizeDelta(), (engine::Vector2{33, 33}));
    EXPECT_EQ(inactive->sizeDelta(), (engine::Vector2{33, 33}));
}

} // namespace
} // namespace engine_test
