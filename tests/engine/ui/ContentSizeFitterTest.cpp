/*
 * Checks that a content size fitter resizes its rect to the minimum or preferred size which the
 * layout group on the same object reports. MakeContent builds a fresh tree, the test picks the fit
 * modes, and then either a forced rebuild or a frame applies them. The results are read back both
 * from the content rect and from the placement of the children inside it, because the group has to
 * lay out within the fitted size.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <gtest/gtest.h>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::ContentSizeFitter;
using engine::LayoutElement;
using engine::LayoutRebuilder;
using engine::RectTransform;
using FitMode = engine::ContentSizeFitter::FitMode;
using layout_test::MakeRect;
using layout_test::PlacementOf;

class ContentSizeFitterTest : public test_support::PlayerFixture {
protected:
    // A 300 x 300 column (padding 10 top and bottom, spacing 5) with a fitter, under a 500 x 500 parent, and
    // two children asking for min 10/20, preferred 40/60 high and 80/120 wide.
    ContentSizeFitter* MakeContent() {
        RectTransform* parent = MakeRect("viewport", {500, 500});
        content = MakeRect("content", {300, 300}, parent);
        auto* group = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        group->SetPadding({0, 0, 10, 10});
        group->SetSpacing(5);
        // Children keep the heights they ask for instead of sharing out the column's spare height,
        // which keeps their tops predictable.
        group->SetChildForceExpandHeight(false);
        auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
        // The old entries belong to the tree of the previous case, which may already be destroyed.
        items.clear();
        for (auto [min, preferred, width] : {std::tuple{10.0f, 40.0f, 80.0f}, std::tuple{20.0f, 60.0f, 120.0f}}) {
            RectTransform* item = MakeRect("item", {1, 1}, content);
            auto* element = item->gameObject()->AddComponent<LayoutElement>();
            element->SetMinHeight(min);
            element->SetPreferredHeight(preferred);
            element->SetPreferredWidth(width);
            items.push_back(item);
        }
        return fitter;
    }
    RectTransform* content = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(ContentSizeFitterTest, EachAxisFitsTheMinimumOrPreferredSizeOrIsLeftAlone) {
    struct Case {
        const char* what;
        FitMode horizontal, vertical;
        float width, height;
    };
    // An unconstrained axis keeps the 300 that MakeContent gave it. Heights add up along the
    // column, with minimum 10 + 10 + 5 + 20 + 10 = 55 and preferred 125, whereas the width is the
    // larger of 80 and 120 because the children are stacked.
    const Case cases[] = {
        {"preferred height", FitMode::Unconstrained, FitMode::PreferredSize, 300, 10 + 40 + 5 + 60 + 10},
        {"minimum height", FitMode::Unconstrained, FitMode::MinSize, 300, 10 + 10 + 5 + 20 + 10},
        {"preferred width: the widest child", FitMode::PreferredSize, FitMode::Unconstrained, 120, 300},
        {"both", FitMode::PreferredSize, FitMode::PreferredSize, 120, 125},
    };
    for (const Case& c : cases) {
        ContentSizeFitter* fitter = MakeContent();
        fitter->SetHorizontalFit(c.horizontal);
        fitter->SetVerticalFit(c.vertical);
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        EXPECT_FLOAT_EQ(content->rect().width, c.width) << c.what;
        EXPECT_FLOAT_EQ(content->rect().height, c.height) << c.what;
        // The group places the children in the fitted rect.
        EXPECT_FLOAT_EQ(PlacementOf(items[0]).top, 10) << c.what;
        // The first child prefers a width of 80 but is given the whole column, so its width
        // follows the fitted one.
        EXPECT_FLOAT_EQ(PlacementOf(items[0]).width, c.width) << c.what;
        // Destroying the viewport takes the content and items with it, so the next case starts
        // from an empty scene.
        engine::Object::DestroyImmediate(content->parent()->gameObject());
    }
}

TEST_F(ContentSizeFitterTest, ContentThatGrowsIsFittedWithinTheFrame) {
    ContentSizeFitter* fitter = MakeContent();
    fitter->SetVerticalFit(FitMode::PreferredSize);
    RunFrames(1);
    EXPECT_FLOAT_EQ(content->rect().height, 125);

    // Nothing here asks for a rebuild: adding the child and its layout element has to mark the
    // content by itself, and the next frame has to carry it out.
    RectTransform* extra = MakeRect("extra", {1, 1}, content);
    extra->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(100);
    RunFrames(1);
    EXPECT_FLOAT_EQ(content->rect().height, 125 + 5 + 100);
    EXPECT_FLOAT_EQ(PlacementOf(extra).top, 10 + 40 + 5 + 60 + 5);
    EXPECT_FALSE(LayoutRebuilder::IsMarked(content)) << "the size change settled in the same frame";
}

TEST_F(ContentSizeFitterTest, FitKeepsTheAnchorsAndPivot) {
    ContentSizeFitter* fitter = MakeContent();
    content->SetAnchorMin({0, 0.25f});
    content->SetAnchorMax({1, 0.75f}); // spans 500 x 250 of the parent
    content->SetPivot({0.5f, 1});
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::PreferredSize);
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_EQ(content->anchorMin(), (engine::Vector2{0, 0.25f}));
    EXPECT_EQ(content->pivot(), (engine::Vector2{0.5f, 1}));
    // A rect's size is its anchor span plus sizeDelta, so the fitter reaches 120 x 125 within a
    // 500 x 250 span through negative deltas, -380 and -125. Writing the size itself into
    // sizeDelta would give 620 x 375.
    EXPECT_FLOAT_EQ(content->sizeDelta().x, 120 - 500);
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 125 - 250);
}

} // namespace
} // namespace engine_test
