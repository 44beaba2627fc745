/*
 * Checks when the layout system notices a change and when it acts on it. A change to a group, a
 * child or an element marks the outermost enabled group above it, the next RunFrames rebuilds what
 * is marked, and the placements are read afterwards. The fixture's column is shared by MakeColumn,
 * AddItem and OrderByTop, so it has to be set before the last two are called. ActingElement
 * disturbs a rebuild from within, by throwing, destroying a sibling or marking the layout again.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/app/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::LayoutElement;
using engine::LayoutRebuilder;
using engine::RectTransform;
using engine::VerticalLayoutGroup;
using layout_test::MakeRect;
using layout_test::PlacementOf;

// A layout element that runs a test's action when its horizontal input is asked for.
class ActingElement : public LayoutElement {
public:
    std::function<void(ActingElement&)> onHorizontal;
    int horizontalCalls = 0;
    // The count goes up before the action runs, so a call whose action throws is counted too. The
    // base method isn't called.
    void CalculateLayoutInputHorizontal() override {
        ++horizontalCalls;
        if (onHorizontal) onHorizontal(*this);
    }
};

class LayoutRebuilderTest : public test_support::PlayerFixture {
public: // the cases' actions reach the column through the fixture
    // A 200 x 300 column, spacing 10, children 40 high each (named "a", "b", ...).
    VerticalLayoutGroup* MakeColumn(int count) {
        // Replaces the pointer without destroying the former column; a test that builds several
        // must do that itself.
        column = MakeRect("column", {200, 300});
        auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->SetSpacing(10);
        group->SetChildForceExpandHeight(false);
        items.clear();
        for (int i = 0; i < count; ++i)
            items.push_back(AddItem(std::string(1, static_cast<char>('a' + i))));
        return group;
    }
    // Adds to the current column but not to items, which MakeColumn fills from the returned
    // pointers.
    RectTransform* AddItem(const std::string& name) {
        RectTransform* item = MakeRect(name, {10, 10}, column);
        item->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(40);
        return item;
    }
    // Names of the column's children in the order of their tops; children outside the layout are left out.
    std::vector<std::string> OrderByTop() const {
        std::vector<std::pair<float, std::string>> tops;
        for (const auto& child : column->Children()) {
            // An inactive or ignored child keeps a position that the layout doesn't update, which
            // would upset the spacing check below.
            if (!child->activeInHierarchy()) continue;
            const auto* element = child->GetComponent<LayoutElement>();
            if (element != nullptr && element->ignoreLayout()) continue;
            tops.emplace_back(PlacementOf(static_cast<RectTransform*>(child->transform())).top, child->Name());
        }
        std::sort(tops.begin(), tops.end());
        std::vector<std::string> names;
        // Checks the gaps as well as the order: a height of 40 and a spacing of 10 put the tops at
        // 0, 50, 100 and so on. A hole left by a removed child fails here even when the names are
        // in order. Columns with other sizes can't use this method.
        for (float expected = 0; const auto& [top, name] : tops) {
            EXPECT_NEAR(top, expected, layout_test::kTolerance) << name;
            expected += 50;
            names.push_back(name);
        }
        return names;
    }
    RectTransform* column = nullptr;
    std::vector<RectTransform*> items;
};

// Follows the second item's top: 40 + 10 = 50 at first, 40 + 20 = 60 with the wider spacing, then
// 70 + 20 = 90 when the first child grows.
TEST_F(LayoutRebuilderTest, MarkedLayoutIsRebuiltAfterTheLateUpdatesOfTheFrame) {
    VerticalLayoutGroup* group = MakeColumn(2);
    EXPECT_TRUE(LayoutRebuilder::IsMarked(column)) << "enabling the group marks it";
    EXPECT_EQ(items[1]->sizeDelta(), (engine::Vector2{10, 10})) << "nothing is laid out before the frame";
    RunFrames(1);
    EXPECT_FALSE(LayoutRebuilder::IsMarked(column));
    EXPECT_FLOAT_EQ(PlacementOf(items[1]).top, 50);

    group->SetSpacing(20);
    EXPECT_FLOAT_EQ(PlacementOf(items[1]).top, 50) << "a change waits for the frame's layout pass";
    RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(items[1]).top, 60);

    items[0]->gameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(70);
    RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(items[1]).top, 90) << "a child's element marks the group above it";
}

TEST_F(LayoutRebuilderTest, ChildrenAddedRemovedMovedOrSwitchedAreNoticedByTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(LayoutRebuilderTest&)> change;
        std::vector<std::string> order;
    };
    // The actions look up items when they run, not when the table is built, because each case gets
    // a new column.
    const Case cases[] = {
        {"added", [](LayoutRebuilderTest& t) { t.AddItem("d"); }, {"a", "b", "c", "d"}},
        {"deactivated", [](LayoutRebuilderTest& t) { t.items[1]->gameObject()->SetActive(false); }, {"a", "c"}},
        {"moved first", [](LayoutRebuilderTest& t) { t.items[2]->SetAsFirstSibling(); }, {"c", "a", "b"}},
        {"destroyed", [](LayoutRebuilderTest& t) { engine::Object::Destroy(t.items[0]->gameObject()); }, {"b", "c"}},
        {"ignored",
         [](LayoutRebuilderTest& t) { t.items[0]->gameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true); },
         {"b", "c"}},
    };
    for (const Case& c : cases) {
        MakeColumn(3);
        // Uses up the mark set by building the column, so the change itself has to cause the next
        // rebuild.
        RunFrames(1);
        c.change(*this);
        RunFrames(2); // a destroyed child is gone at the end of the first frame
        EXPECT_EQ(OrderByTop(), c.order) << c.what;
        engine::Object::DestroyImmediate(column->gameObject());
    }
}

// Marking climbs from the given rect through the enabled groups and marks the topmost, since a
// change in a leaf can alter the sizes of the groups above it. Where no enabled group is found,
// nothing is marked.
TEST_F(LayoutRebuilderTest, MarkingFindsTheOutermostEnabledGroupAbove) {
    RectTransform* outer = MakeRect("outer", {300, 300});
    outer->gameObject()->AddComponent<VerticalLayoutGroup>();
    RectTransform* inner = MakeRect("inner", {100, 100}, outer);
    auto* innerGroup = inner->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    RectTransform* leaf = MakeRect("leaf", {10, 10}, inner);
    RectTransform* loose = MakeRect("loose", {10, 10});
    RunFrames(1);

    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    EXPECT_TRUE(LayoutRebuilder::IsMarked(outer));
    EXPECT_FALSE(LayoutRebuilder::IsMarked(inner));
    EXPECT_FALSE(LayoutRebuilder::IsMarked(leaf));
    RunFrames(1);

    outer->gameObject()->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
    // Lets a frame use up any mark left by the switch, so the checks below see the effect of the
    // explicit call.
    RunFrames(1);
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    EXPECT_TRUE(LayoutRebuilder::IsMarked(inner)) << "a disabled group above ends the chain";
    EXPECT_FALSE(LayoutRebuilder::IsMarked(outer));

    innerGroup->SetEnabled(false);
    RunFrames(1);
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    LayoutRebuilder::MarkLayoutForRebuild(loose);
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    EXPECT_FALSE(LayoutRebuilder::IsMarked(leaf)) << "no controller: nothing to rebuild";
    EXPECT_FALSE(LayoutRebuilder::IsMarked(loose));
}

// Sizes travel up and places travel down. The row can report 30 + 4 + 50 = 84 wide and 60 high,
// its tallest leaf, once the leaves are worked out; the leaves are placed once the row has its
// size. The second leaf starts at 30 + 4 = 34.
TEST_F(LayoutRebuilderTest, NestedGroupsWorkOutChildrenBeforeParentsAndPlaceParentsBeforeChildren) {
    // outer column (padding 5) > row (spacing 4) > two leaves of preferred 30 x 20 and 50 x 60.
    RectTransform* outer = MakeRect("outer", {300, 400});
    // This local hides the fixture's member of the same name and is the group, not its rect.
    auto* column = outer->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({5, 5, 5, 5});
    column->SetChildForceExpandWidth(false);
    column->SetChildForceExpandHeight(false);
    RectTransform* row = MakeRect("row", {1, 1}, outer);
    auto* rowGroup = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    rowGroup->SetSpacing(4);
    rowGroup->SetChildForceExpandWidth(false);
    rowGroup->SetChildForceExpandHeight(false);
    std::vector<RectTransform*> leaves;
    for (engine::Vector2 size : {engine::Vector2{30, 20}, engine::Vector2{50, 60}}) {
        RectTransform* leaf = MakeRect("leaf", {1, 1}, row);
        auto* element = leaf->gameObject()->AddComponent<LayoutElement>();
        element->SetPreferredWidth(size.x);
        element->SetPreferredHeight(size.y);
        leaves.push_back(leaf);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(outer);
    layout_test::ExpectPlacement(row, {5, 5, 84, 60}, "the row gets its children's totals");
    layout_test::ExpectPlacement(leaves[0], {0, 0, 30, 20}, "first leaf");
    layout_test::ExpectPlacement(leaves[1], {34, 0, 50, 60}, "second leaf");
}

// The throwing element still holds its preferred height of 40, so its child must end up third, at
// 100, with the others in their usual places.
TEST_F(LayoutRebuilderTest, AnExceptionInOneElementIsLoggedAndTheLayoutGoesOn) {
    MakeColumn(2);
    RectTransform* faulty = MakeRect("faulty", {10, 10}, column);
    auto* element = faulty->gameObject()->AddComponent<ActingElement>();
    element->SetPreferredHeight(40);
    element->onHorizontal = [](ActingElement&) { throw std::runtime_error("broken element"); };
    RunFrames(1);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "broken element"));
    EXPECT_EQ(OrderByTop(), (std::vector<std::string>{"a", "b", "faulty"}));
}

TEST_F(LayoutRebuilderTest, AChildDestroyedDuringTheRebuildIsSkipped) {
    MakeColumn(3);
    auto* element = items[0]->gameObject()->AddComponent<ActingElement>();
    // The Ref compares equal to null once its object is destroyed, whereas the raw pointer in
    // items would dangle. The check in the action makes later passes do nothing.
    engine::Ref<engine::GameObject> victim(items[1]->gameObject());
    element->onHorizontal = [victim](ActingElement&) {
        if (victim != nullptr) engine::Object::DestroyImmediate(victim.Get());
    };
    RunFrames(1);
    EXPECT_EQ(victim, nullptr);
    // Another frame lets the layout close the gap, which moves the third child up to 50.
    RunFrames(1);
    EXPECT_EQ(OrderByTop(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(LayoutRebuilderTest, ALayoutThatKeepsMarkingItselfIsBoundedPerFrame) {
    MakeColumn(1);
    auto* restless = items[0]->gameObject()->AddComponent<ActingElement>();
    // The width differs after each call, so the layout is marked again from inside its own rebuild
    // and never settles.
    restless->onHorizontal = [](ActingElement& self) { self.SetPreferredWidth(self.preferredWidth() + 1); };
    RunFrames(1);
    // The element is asked once per pass, so its calls count the passes.
    EXPECT_EQ(restless->horizontalCalls, LayoutRebuilder::kMaxPassesPerFrame);
    EXPECT_TRUE(LayoutRebuilder::IsMarked(column)) << "the rest waits for the next frame";
    RunFrames(1);
    EXPECT_EQ(restless->horizontalCalls, 2 * LayoutRebuilder::kMaxPassesPerFrame);
}

TEST_F(LayoutRebuilderTest, AGroupStretchedOverACanvasFollowsAScreenResizeInTheSameFrame) {
    engine::Screen::SetResolution(400, 800);
    engine::GameObject* canvasObject = engine::GameObject::CreateWithRect("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    // AddItem puts its item under the fixture's column, so the member is set here in place of
    // MakeColumn. Anchors from 0,0 to 1,1 with a size delta of zero make the column as big as the
    // canvas, and its single expanded item shows that size.
    column = MakeRect("column", {0, 0}, canvasObject->transform());
    column->SetAnchorMin({0, 0});
    column->SetAnchorMax({1, 1});
    auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(true);
    RectTransform* item = AddItem("a");
    RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(item).width, 400);
    EXPECT_FLOAT_EQ(PlacementOf(item).height, 800);
    engine::Screen::SetResolution(600, 500);
    RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(item).width, 600);
    EXPECT_FLOAT_EQ(PlacementOf(item).height, 500);
}

} // namespace
} // namespace engine_test
