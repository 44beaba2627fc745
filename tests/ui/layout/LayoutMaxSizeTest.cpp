/*
 * Checks how LayoutMaxSize turns a cap into a preferred size and later lets go of it. The first
 * test sets up a box and its children by hand and calls UpdateMaxSizes once, so a row depends on
 * its own numbers alone. The second puts the element in a list with a layout group and a content
 * size fitter and runs frames, where the list's height feeds the cap and the cap feeds the height.
 */
#include "ui/layout/LayoutMaxSize.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::LayoutElement;
using engine::RectTransform;
using layout_test::MakeRect;

// Stands for "no cap" in the inputs and for "no preferred size" in the results.
constexpr float kUnset = LayoutElement::kUnset;

class LayoutMaxSizeTest : public test_support::PlayerFixture {};

TEST_F(LayoutMaxSizeTest, PreferredSizeIsPinnedAtTheCapAndReleasedBelowTheChildrensExtent) {
    // Children of the box: a rect from y 50 to 150 (pivot at its bottom) and one from -150 to -50 (centred):
    // an extent of 300. `extent` replaces the second child's height (keeping its centre) to change that.
    struct Case {
        const char* what;
        float maxHeight, maxWidth;
        float preferredHeight; // before the update
        engine::Vector2 size;  // the box's size delta
        const char* children;  // "rects", "none" or "plain" (one child without a rect transform)
        float secondChildHeight;
        float expectedHeight, expectedWidth;
    };
    // With a cap of 300, a box 400 high gets a preferred height of 300. Once pinned, the children
    // decide: a second child 40 high reaches from -120 to -80, so the extent is 150 + 120 = 270,
    // less than 300, and the pin is released. An extent of exactly 300 keeps it.
    const Case cases[] = {
        {"grown past the cap: pinned", 300, kUnset, kUnset, {100, 400}, "rects", 100, 300, kUnset},
        {"below the cap: left unset", 300, kUnset, kUnset, {100, 250}, "rects", 100, kUnset, kUnset},
        {"children shrank below the pin: released", 300, kUnset, 300, {100, 300}, "rects", 40, kUnset, kUnset},
        {"children still as tall: kept", 300, kUnset, 300, {100, 300}, "rects", 100, 300, kUnset},
        {"no children: kept", 300, kUnset, 300, {100, 300}, "none", 0, 300, kUnset},
        {"no cap: nothing", kUnset, kUnset, kUnset, {900, 900}, "rects", 100, kUnset, kUnset},
        {"width capped the same way", kUnset, 200, kUnset, {260, 100}, "rects", 100, kUnset, 200},
        {"children without rects stop the width too", 300, 200, 300, {260, 300}, "plain", 0, 300, kUnset},
    };
    for (const Case& c : cases) {
        RectTransform* box = MakeRect("box", c.size);
        auto* max = box->gameObject()->AddComponent<LayoutMaxSize>();
        max->maxHeight = c.maxHeight;
        max->maxWidth = c.maxWidth;
        // Puts the element in the state an earlier update would have left, either pinned at 300 or
        // unset.
        max->SetPreferredHeight(c.preferredHeight);
        if (std::string(c.children) == "rects") {
            RectTransform* top = MakeRect("top", {100, 100}, box);
            top->SetPivot({0.5f, 0});
            top->SetAnchoredPosition({0, 50});
            RectTransform* bottom = MakeRect("bottom", {100, c.secondChildHeight}, box);
            bottom->SetAnchoredPosition({0, -100});
        } else if (std::string(c.children) == "plain") {
            // There is a child, but no rect to measure. The pinned height stays, and the width is
            // left unset although 260 exceeds its cap of 200.
            engine::GameObject::Create("plain", box);
        }
        max->UpdateMaxSizes();
        EXPECT_EQ(max->preferredHeight(), c.expectedHeight) << c.what;
        EXPECT_EQ(max->preferredWidth(), c.expectedWidth) << c.what;
        engine::Object::DestroyImmediate(box->gameObject());
    }
}

TEST_F(LayoutMaxSizeTest, ListThatOutgrowsTheCapStopsThereAndFollowsItsContentWhenItShrinksBack) {
    // A list sized by its own content: items 200 high each, capped at 300.
    RectTransform* viewport = MakeRect("viewport", {500, 1000});
    RectTransform* list = MakeRect("list", {200, 100}, viewport);
    auto* group = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    // Forced expansion could hand spare height to the items and so change the extent that is
    // compared with the cap.
    group->SetChildForceExpandHeight(false);
    list->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* max = list->gameObject()->AddComponent<LayoutMaxSize>();
    max->maxHeight = 300;
    std::vector<LayoutElement*> items;
    for (int i = 0; i < 2; ++i) {
        RectTransform* item = MakeRect("item", {200, 10}, list);
        items.push_back(item->gameObject()->AddComponent<LayoutElement>());
        items.back()->SetPreferredHeight(200);
    }
    RunFrames(1);
    // Two items of 200 ask for 400, so the list has to be stopped at 300 by the end of the first
    // frame.
    EXPECT_FLOAT_EQ(list->rect().height, 300);
    EXPECT_EQ(max->preferredHeight(), 300);

    // Twice 125 is 250, which is below the pin of 300.
    for (LayoutElement* item : items)
        item->SetPreferredHeight(125);
    RunFrames(1);
    // The items now span 250; the element notices on its next input calculation.
    engine::LayoutRebuilder::MarkLayoutForRebuild(list);
    RunFrames(1);
    // With the pin gone the height comes from the group again, 250 instead of 300.
    EXPECT_EQ(max->preferredHeight(), kUnset);
    EXPECT_FLOAT_EQ(list->rect().height, 250);
}

} // namespace
