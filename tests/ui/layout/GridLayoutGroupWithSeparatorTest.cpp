/*
 * Lays out grids that mix cells and full-width separators and compares the resulting positions and
 * preferred sizes with worked numbers or with a plain grid. MakeContent turns a string such as
 * "SccccSccc" into children, a test adjusts the grid, and a forced rebuild or a frame applies the
 * layout before anything is measured. Separators split the cells into sections, each starting on a
 * new line. The last test reaches the same layout through scene settings and a clone.
 */
#include "ui/layout/GridLayoutGroupWithSeparator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"
#include "ui/layout/GridSeparator.h"

namespace {

using engine::GridLayoutGroup;
using engine::LayoutRebuilder;
using engine::RectTransform;
using engine::Vector2;
using layout_test::ExpectPlacement;
using layout_test::MakeRect;
using layout_test::Placement;
using layout_test::PlacementOf;

constexpr Vector2 kCell{100, 100};
constexpr Vector2 kSeparatorSize{300, 40};

class GridLayoutGroupWithSeparatorTest : public test_support::PlayerFixture {
protected:
    // Content 400 x 600 with a grid of 2 columns, cells 100 x 100, spacing 10 x 10, separators 300 x 40 with an
    // offset of (0, 20). `layout` names the children in order: 'S' a separator, 'c' a cell.
    GridLayoutGroupWithSeparator* MakeContent(const std::string& layout, bool listSeparators = true) {
        // Replaces content and children but does not destroy the earlier content object; a test
        // that calls this in a loop has to do that itself.
        content = MakeRect("content", {400, 600});
        auto* grid = content->gameObject()->AddComponent<GridLayoutGroupWithSeparator>();
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(2);
        grid->SetCellSize(kCell);
        grid->SetSpacing({10, 10});
        grid->SetSeparatorSize(kSeparatorSize);
        grid->SetSeparatorOffset({0, 20});
        children.clear();
        std::vector<RectTransform*> separators;
        for (char kind : layout) {
            // 33 x 33 matches neither the cell nor the separator size, so a child the layout
            // skipped would stand out.
            RectTransform* child = MakeRect(kind == 'S' ? "separator" : "cell", {33, 33}, content);
            if (kind == 'S') {
                // Adding this component also renames the child to GridSeparator::kName.
                child->gameObject()->AddComponent<GridSeparator>();
                separators.push_back(child);
            }
            children.push_back(child);
        }
        // With listSeparators false the children still carry GridSeparator, but the grid's own
        // list is left unset.
        if (listSeparators) grid->SetSeparators(separators);
        return grid;
    }
    // The lowest bottom edge of all children, from the content's top.
    float LowestBottom() const {
        // Starting at 0 means that no children, or children ending above the content's top, give
        // 0.
        float lowest = 0;
        for (const RectTransform* child : children) {
            const Placement p = PlacementOf(child);
            // Placement measures top downwards from the content's top edge, so the bottom is top
            // plus height and the largest value is the lowest edge.
            lowest = std::max(lowest, p.top + p.height);
        }
        return lowest;
    }
    RectTransform* content = nullptr;
    std::vector<RectTransform*> children;
};

TEST_F(GridLayoutGroupWithSeparatorTest, SeparatorsStartNewLinesWithHalfTheOffsetAroundThem) {
    GridLayoutGroupWithSeparator* grid = MakeContent("SccccSccc");
    // Applies the layout at once, so sizes and positions can be read without running a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // The last cell ends at 430 + 100 = 530, and the expected height is 10, half an offset, more
    // than that.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(content), 540);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetMinHeight(content), 540);
    // Each entry is left, top, width, height. The first separator ends at 40, and half the offset,
    // 10, puts the first row at 50; the next row is at 50 + 100 + 10 = 160 and ends at 260.
    // Another 10 puts the second separator at 270, and its end at 310 plus 10 gives 320 for the
    // row below.
    const Placement expected[] = {
        {0, 0, 300, 40}, // first separator
        {0, 50, 100, 100},    {110, 50, 100, 100},  {0, 160, 100, 100},
        {110, 160, 100, 100}, {0, 270, 300, 40}, // second separator
        {0, 320, 100, 100},   {110, 320, 100, 100}, {0, 430, 100, 100},
    };
    for (size_t i = 0; i < children.size(); ++i)
        ExpectPlacement(children[i], expected[i], "child " + std::to_string(i));
    for (RectTransform* child : children) {
        const bool separator = GridLayoutGroupWithSeparator::IsSeparator(child);
        EXPECT_EQ(child->sizeDelta(), separator ? kSeparatorSize : kCell) << "separators and cells keep their sizes";
    }
    EXPECT_EQ(grid->separators().size(), 2u);
}

TEST_F(GridLayoutGroupWithSeparatorTest, PreferredHeightCoversEveryChild) {
    struct Case {
        const char* layout;
        float height;
    };
    // In "Scccc" the separator ends at 40 and the rows start at 50 and 160, so the lowest edge is
    // 260, the full expected height. In "SSc" two separators meet with an empty section between
    // them.
    const Case cases[] = {
        {"SccccSccc", 540},
        // One separator: the cells after it lie half an offset lower, and the height keeps that half.
        {"Scccc", 200 + 40 + 10 + 10},
        // Cells before the first separator form section 0, all three of them: 2 rows + 1 row.
        {"cccSc", 300 + 40 + 20 + 10},
        {"SSc", 100 + 80 + 30},
    };
    for (const Case& c : cases) {
        MakeContent(c.layout);
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        const float preferred = engine::LayoutUtility::GetPreferredHeight(content);
        EXPECT_FLOAT_EQ(preferred, c.height) << c.layout;
        // The height may exceed the lowest edge, as with 540 against 530 for "SccccSccc", but no
        // child may reach below it.
        EXPECT_LE(LowestBottom(), preferred + layout_test::kTolerance) << c.layout;
        // Removes this case's hierarchy at once, before MakeContent points content at the next
        // one.
        engine::Object::DestroyImmediate(content->gameObject());
    }
}

TEST_F(GridLayoutGroupWithSeparatorTest, WithoutSeparatorsTheHorizontalGridMatchesThePlainGrid) {
    using K = GridLayoutGroup::Corner;
    // The counts cover a lone cell, full rows (4) and a last row with one cell (3 and 7), since
    // corner and alignment matter most when a row is not full.
    for (int count : {1, 3, 4, 7}) {
        for (K corner : {K::UpperLeft, K::LowerRight}) {
            for (engine::TextAnchor alignment : {engine::TextAnchor::UpperLeft, engine::TextAnchor::MiddleCenter}) {
                GridLayoutGroupWithSeparator* grid = MakeContent(std::string(static_cast<size_t>(count), 'c'));
                grid->SetStartCorner(corner);
                grid->SetChildAlignment(alignment);
                // Unequal insets, 5 at the left and 7 at the top, would expose a grid that ignored
                // the padding or swapped its sides.
                grid->SetPadding({5, 0, 7, 0});
                LayoutRebuilder::ForceRebuildLayoutImmediate(content);
                const std::vector<RectTransform*> withSeparator = children;

                RectTransform* plainContent = MakeRect("plain", {400, 600});
                auto* plain = plainContent->gameObject()->AddComponent<GridLayoutGroup>();
                // The constraint count is not set here, so the comparison relies on the plain
                // grid's default being the two columns MakeContent asks for.
                plain->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
                plain->SetCellSize(kCell);
                plain->SetSpacing({10, 10});
                plain->SetStartCorner(corner);
                plain->SetChildAlignment(alignment);
                plain->SetPadding({5, 0, 7, 0});
                std::vector<RectTransform*> plainChildren;
                for (int i = 0; i < count; ++i)
                    plainChildren.push_back(MakeRect("cell", {33, 33}, plainContent));
                LayoutRebuilder::ForceRebuildLayoutImmediate(plainContent);

                // Names the combination in failure messages, as the same checks run for 16 of
                // them.
                const std::string what = std::to_string(count) + " cells, corner " +
                                         std::to_string(static_cast<int>(corner)) + ", alignment " +
                                         std::to_string(static_cast<int>(alignment));
                for (int i = 0; i < count; ++i) {
                    // The plain grid's result serves as the expected value, so no positions are
                    // worked out by hand here.
                    const Placement p = PlacementOf(plainChildren[static_cast<size_t>(i)]);
                    ExpectPlacement(withSeparator[static_cast<size_t>(i)], p, what + " cell " + std::to_string(i));
                }
                EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(content),
                                engine::LayoutUtility::GetPreferredHeight(plainContent))
                    << what;
                // Both hierarchies go before the next combination builds its own pair.
                engine::Object::DestroyImmediate(content->gameObject());
                engine::Object::DestroyImmediate(plainContent->gameObject());
            }
        }
    }
}

TEST_F(GridLayoutGroupWithSeparatorTest, VerticalStartAxisFillsTheExtraRowFirst) {
    GridLayoutGroupWithSeparator* grid = MakeContent("cccc");
    grid->SetStartAxis(GridLayoutGroup::Axis::Vertical);
    // Four cells in two columns would fit in two rows, but here a column takes three before the
    // next one starts. The first three cells therefore stand at 0, 110 and 220, and the fourth
    // opens column 1.
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    ExpectPlacement(children[0], {0, 0, 100, 100}, "column 0 row 0");
    ExpectPlacement(children[1], {0, 110, 100, 100}, "column 0 row 1");
    ExpectPlacement(children[2], {0, 220, 100, 100}, "column 0 row 2");
    ExpectPlacement(children[3], {110, 0, 100, 100}, "column 1 row 0");
}

TEST_F(GridLayoutGroupWithSeparatorTest, FixedRowCountRunsSideways) {
    // Two rows filled column by column; separators 40 x 300 shifted nothing across, with a gap of 20 along x.
    GridLayoutGroupWithSeparator* grid = MakeContent("ScccSc");
    // The count of 2 set in MakeContent now means rows instead of columns.
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetStartAxis(GridLayoutGroup::Axis::Vertical);
    grid->SetSeparatorSize({40, 300});
    // The offset now lies along x, the direction in which sections follow each other.
    grid->SetSeparatorOffset({20, 0});
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // The same sums as for columns, turned sideways: 40 + 10 = 50 for the first column, 50 + 100 +
    // 10 = 160 for the second, 260 + 10 = 270 for the second separator and 310 + 10 = 320 for the
    // last cell.
    const Placement expected[] = {
        {0, 0, 40, 300},    {50, 0, 100, 100}, {50, 110, 100, 100},
        {160, 0, 100, 100}, {270, 0, 40, 300}, {320, 0, 100, 100},
    };
    for (size_t i = 0; i < children.size(); ++i)
        ExpectPlacement(children[i], expected[i], "child " + std::to_string(i));
    // Two rows of 100 and one spacing of 10.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(content), 210) << "the plain grid's two rows";
    // Six children in two rows make three columns: 3 * 100 + 2 * 10 = 320. The separators' own
    // width and offset do not enter this number.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(content), 320) << "separators counted as cells";
}

TEST_F(GridLayoutGroupWithSeparatorTest, FlexibleConstraintPilesEveryChildAtTheCorner) {
    GridLayoutGroupWithSeparator* grid = MakeContent("ScSc");
    grid->SetConstraint(GridLayoutGroup::Constraint::Flexible);
    grid->SetPadding({3, 4, 5, 6});
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    for (RectTransform* child : children) {
        const bool separator = GridLayoutGroupWithSeparator::IsSeparator(child);
        // Children still get their cell or separator size, but the position is (0, 0): neither
        // spacing nor the padding of 3 and 5 moves them.
        ExpectPlacement(child, {0, 0, separator ? 300.0f : 100.0f, separator ? 40.0f : 100.0f}, "flexible");
    }
    // Top inset 5 plus bottom inset 6; no rows are counted.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(content), 11) << "the insets alone";
}

TEST_F(GridLayoutGroupWithSeparatorTest, UnlistedSeparatorsArePlacedAsSeparatorsToo) {
    MakeContent("SccccSccc", false);
    auto* grid = content->gameObject()->GetComponent<GridLayoutGroupWithSeparator>();
    // Only the first separator is listed. The second is recognised by IsSeparator alone, and its
    // position must equal that of the fully listed layout.
    grid->SetSeparators({children[0]});
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    ExpectPlacement(children[5], {0, 270, 300, 40}, "second separator");
    ExpectPlacement(children[8], {0, 430, 100, 100}, "last cell");
}

TEST_F(GridLayoutGroupWithSeparatorTest, AChildRenamedIntoASeparatorIsLaidOutAgainInTheNextFrame) {
    MakeContent("cccc");
    // Lets the first layout happen in a normal frame, so that the rename below has to trigger a
    // new one.
    RunFrames(1);
    ExpectPlacement(children[2], {0, 110, 100, 100}, "a cell");
    // Nothing asks for a rebuild here and the grid's separator list stays empty; the change of the
    // child must be enough.
    children[2]->gameObject()->AddComponent<GridSeparator>();
    EXPECT_EQ(children[2]->gameObject()->Name(), GridSeparator::kName);
    RunFrames(1);
    // The first row ends at 100 and the separator follows without a gap, since the first separator
    // has no half offset above it. The next cell is at 100 + 40 + 10 = 150.
    ExpectPlacement(children[2], {0, 100, 300, 40}, "now a separator right below the first row");
    ExpectPlacement(children[3], {0, 150, 100, 100}, "the cell after it starts a new section");
}

TEST_F(GridLayoutGroupWithSeparatorTest, SceneSettingsNameTheSeparatorsBeforeTheyAreRenamed) {
    // Describes one child as scene JSON. A separator gets the component through "components" and
    // keeps its readable name until GridSeparator renames it.
    auto child = [](const std::string& name, bool separator) {
        nlohmann::json object = {{"name", name}, {"rectTransform", nlohmann::json::object()}};
        if (separator) object["components"] = {{{"type", "GridSeparator"}}};
        return object;
    };
    // The locals children and content hide the fixture's members of the same names, which this
    // test leaves unused.
    nlohmann::json children = nlohmann::json::array({child("Header", true)});
    for (int i = 0; i < 4; ++i)
        children.push_back(child("cell" + std::to_string(i), false));
    children.push_back(child("Middle", true));
    for (int i = 4; i < 7; ++i)
        children.push_back(child("cell" + std::to_string(i), false));
    // No cell size is given, so the numbers below rely on the grid's default being 100 high. The
    // order of children matches "SccccSccc".
    const nlohmann::json content = {{"name", "content"},
                                    {"rectTransform", {{"sizeDelta", {400, 600}}}},
                                    {"components",
                                     {{{"type", "GridLayoutGroupWithSeparator"},
                                       {"settings",
                                        {{"m_Constraint", 1},
                                         {"m_ConstraintCount", 2},
                                         {"m_Spacing", {10, 10}},
                                         {"separatorSize", {300, 40}},
                                         {"separatorOffset", {0, 20}},
                                         {"separators", {"Header", "Middle"}}}}}}},
                                    {"children", children}};
    ASSERT_NE(LoadScene(SceneJson({content})), nullptr);
    engine::GameObject* object = engine::GameObject::Find("content");
    auto* grid = object->GetComponent<GridLayoutGroupWithSeparator>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->separators().size(), 2u);
    // Header is child 0 and the four cells are 1 to 4, which makes Middle child 5. Checking the
    // index shows that the right object was found, as the name no longer tells the two apart.
    EXPECT_EQ(grid->separators()[1]->GetSiblingIndex(), 5);
    // The name has changed by now, so "Header" and "Middle" must have been looked up before
    // GridSeparator replaced them.
    EXPECT_EQ(grid->separators()[0]->gameObject()->Name(), GridSeparator::kName);
    RunFrames(1);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(layout_test::Rt(object)), 540);
    ExpectPlacement(grid->separators()[1], {0, 270, 300, 40}, "second separator");

    // A clone lists its own separators, not the original's.
    engine::GameObject* copy = engine::Instantiate(*object);
    auto* copyGrid = copy->GetComponent<GridLayoutGroupWithSeparator>();
    ASSERT_EQ(copyGrid->separators().size(), 2u);
    // Had the clone kept the original's pointers, its separators would lie outside its own
    // transform.
    for (RectTransform* separator : copyGrid->separators())
        EXPECT_TRUE(separator->IsChildOf(copy->transform()));
    // The clone is laid out in its own frame and must arrive at the same position as the original.
    RunFrames(1);
    ExpectPlacement(copyGrid->separators()[1], {0, 270, 300, 40}, "the clone's second separator");
}

} // namespace
