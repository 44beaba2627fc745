/*
 * Checks where a grid layout group puts its children and which sizes it reports to the layout
 * system. MakeGrid builds a grid with fixed padding, cells and spacing, the test changes the
 * settings it is about, and a forced rebuild applies them before anything is read. Expected
 * positions are worked out from the pitch, which is a cell plus one spacing: 110 across and 55
 * down. The last test loads a grid from a scene, including one with a setting that has to be
 * refused.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::GridLayoutGroup;
using engine::LayoutRebuilder;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;
using layout_test::MakeRect;

using Cell = std::pair<int, int>; // column, row

class GridLayoutGroupTest : public test_support::PlayerFixture {
protected:
    // A 400 x 300 grid, padding left 10 and top 20, cells 100 x 50, spacing 10 x 5, with `count` children.
    GridLayoutGroup* MakeGrid(int count, Vector2 size = {400, 300}) {
        RectTransform* parent = MakeRect("grid", size);
        auto* grid = parent->gameObject()->AddComponent<GridLayoutGroup>();
        // The order is left, right, top, bottom. Right and bottom are 0, so the padding shifts the
        // content without being symmetric.
        grid->SetPadding({10, 0, 20, 0});
        grid->SetCellSize({100, 50});
        grid->SetSpacing({10, 5});
        children.clear();
        for (int i = 0; i < count; ++i)
            children.push_back(MakeRect("cell" + std::to_string(i), {7, 7}, parent));
        return grid;
    }
    std::vector<RectTransform*> children;
};

TEST_F(GridLayoutGroupTest, CellsFollowConstraintStartAxisAndStartCorner) {
    using C = GridLayoutGroup::Constraint;
    using A = GridLayoutGroup::Axis;
    using K = GridLayoutGroup::Corner;
    struct Case {
        const char* what;
        C constraint;
        A axis;
        K corner;
        // Holds the expected place of each child in order. The loop indexes it by child, so every
        // case needs as many entries as MakeGrid is asked for, which is five.
        std::vector<Cell> cells;
    };
    // The constraint count is not set, so the fixed cases rely on its default of two. Five cells
    // then need three lines, the last one partly filled. The start corner decides where child 0
    // goes and the direction of filling: from the lower right of 2 x 3 it takes (1, 2), and the
    // gap falls at (0, 0). Flexible fits as many cells as the room allows: (350 - 10 + 10) / 110
    // gives 3 columns, and (300 - 20 + 5) / 55 gives 5 rows.
    const Case cases[] = {
        {"two columns, row by row",
         C::FixedColumnCount,
         A::Horizontal,
         K::UpperLeft,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"two columns from the lower right",
         C::FixedColumnCount,
         A::Horizontal,
         K::LowerRight,
         {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}}},
        {"two columns, column by column (3 rows)",
         C::FixedColumnCount,
         A::Vertical,
         K::UpperLeft,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {"two rows, row by row (3 columns)",
         C::FixedRowCount,
         A::Horizontal,
         K::UpperLeft,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"two rows from the upper right",
         C::FixedRowCount,
         A::Horizontal,
         K::UpperRight,
         {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {"flexible: 3 columns fit the width",
         C::Flexible,
         A::Horizontal,
         K::UpperLeft,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"flexible, column by column: 5 rows fit the height",
         C::Flexible,
         A::Vertical,
         K::UpperLeft,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
    };
    for (const Case& c : cases) {
        GridLayoutGroup* grid = MakeGrid(5, {350, 300});
        grid->SetConstraint(c.constraint);
        grid->SetStartAxis(c.axis);
        grid->SetStartCorner(c.corner);
        LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
        for (size_t i = 0; i < children.size(); ++i) {
            const auto [column, row] = c.cells[i];
            // A cell at column 1, row 2 is expected at left 10 + 110 = 120 and top 20 + 110 = 130.
            layout_test::ExpectPlacement(children[i], {10.0f + 110 * column, 20.0f + 55 * row, 100, 50},
                                         std::string(c.what) + " cell " + std::to_string(i));
            // The grid pins each child to the parent's upper left corner, whatever start corner is
            // chosen, so that positions do not depend on the anchors a child had before.
            EXPECT_EQ(children[i]->anchorMin(), (Vector2{0, 1})) << c.what;
            EXPECT_EQ(children[i]->anchorMax(), (Vector2{0, 1})) << c.what;
        }
        // Removes the grid together with its cells before the next case builds another of the same
        // name.
        engine::Object::DestroyImmediate(grid->gameObject());
    }
}

TEST_F(GridLayoutGroupTest, UsedBlockIsPlacedByTheChildAlignment) {
    GridLayoutGroup* grid = MakeGrid(5);
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    // Alignment moves the block as a whole within the room that is left: 400 - 10 - 210 = 180
    // across and 300 - 20 - 160 = 120 down. The middle takes half of each, 90 and 60.
    grid->SetChildAlignment(TextAnchor::MiddleCenter);
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
    // Block of 2 x 3 cells: 210 x 160, plus the padding 10 x 20, centred in 400 x 300.
    layout_test::ExpectPlacement(children[0], {10 + 90, 20 + 60, 100, 50}, "first");
    // Child 4 sits in column 0 of the third row, two pitches of 55 below the first.
    layout_test::ExpectPlacement(children[4], {10 + 90, 20 + 60 + 110, 100, 50}, "last");

    grid->SetChildAlignment(TextAnchor::LowerRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
    // The lower right takes all of the spare room, 180 and 120, where the middle took half.
    layout_test::ExpectPlacement(children[0], {10 + 180, 20 + 120, 100, 50}, "lower right");
}

TEST_F(GridLayoutGroupTest, LayoutSizesCountTheLinesTheChildrenNeed) {
    using C = GridLayoutGroup::Constraint;
    struct Case {
        const char* what;
        C constraint;
        int count;
        // A single height serves for both minimum and preferred, since the grid reports the same
        // value for the two. The widths differ only in the flexible case.
        float minWidth, preferredWidth, height;
    };
    // A size is the padding plus one pitch per line, less the spacing after the last line. Two
    // columns give 10 + 2 * 110 - 10 = 220, and three rows give 20 + 3 * 55 - 5 = 180. Four cells
    // in two columns divide evenly and must not add a third row. The flexible grid has a minimum
    // width for one column, 110, and a preferred width for three, 330; its height is for the two
    // rows that five cells fill when three columns fit in 350.
    const Case cases[] = {
        {"two columns, 5 cells: 3 rows", C::FixedColumnCount, 5, 220, 220, 20 + 165 - 5},
        {"two columns, 4 cells: exactly 2 rows", C::FixedColumnCount, 4, 220, 220, 20 + 110 - 5},
        {"two rows, 5 cells: 3 columns", C::FixedRowCount, 5, 330, 330, 20 + 110 - 5},
        {"flexible: 1 column at least, ceil(sqrt 5) preferred, rows for the 350 width", C::Flexible, 5, 110, 330,
         20 + 110 - 5},
    };
    for (const Case& c : cases) {
        GridLayoutGroup* grid = MakeGrid(c.count, {350, 300});
        grid->SetConstraint(c.constraint);
        LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
        const RectTransform* rect = grid->rectTransform();
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetMinWidth(rect), c.minWidth) << c.what;
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(rect), c.preferredWidth) << c.what;
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetMinHeight(rect), c.height) << c.what;
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(rect), c.height) << c.what;
        EXPECT_EQ(engine::LayoutUtility::GetFlexibleWidth(rect), 0) << c.what << ": the grid is never flexible";
        engine::Object::DestroyImmediate(grid->gameObject());
    }
}

TEST_F(GridLayoutGroupTest, DegenerateSettingsStayBounded) {
    GridLayoutGroup* grid = MakeGrid(3);
    grid->SetConstraintCount(0);
    // At least one line is kept, since a count of 0 would leave nothing to divide the children by.
    EXPECT_EQ(grid->constraintCount(), 1);
    // A cell and spacing that take no room: any number fits a line; every cell lands at the padding.
    grid->SetCellSize({0, 0});
    grid->SetSpacing({0, 0});
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
    for (RectTransform* child : children)
        layout_test::ExpectPlacement(child, {10, 20, 0, 0}, "zero cell");
    // No children: nothing to place, the sizes are the padding less one spacing.
    GridLayoutGroup* empty = MakeGrid(0);
    empty->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    LayoutRebuilder::ForceRebuildLayoutImmediate(empty->rectTransform());
    // With no rows the formula leaves 20 + 0 * 55 - 5 = 15.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(empty->rectTransform()), 20 - 5);
}

TEST_F(GridLayoutGroupTest, SettingsAreReadFromTheScene) {
    const nlohmann::json object = {{"name", "grid"},
                                   {"rectTransform", {{"sizeDelta", {400, 300}}}},
                                   {"components",
                                    {{{"type", "engine.GridLayoutGroup"},
                                      {"settings",
                                       {{"m_Padding", {{"m_Left", 1}, {"m_Right", 2}, {"m_Top", 3}, {"m_Bottom", 4}}},
                                        {"m_ChildAlignment", 4},
                                        {"m_StartCorner", 3},
                                        {"m_StartAxis", 1},
                                        {"m_CellSize", {20, 30}},
                                        {"m_Spacing", {5, 6}},
                                        {"m_Constraint", 2},
                                        {"m_ConstraintCount", 0}}}}}}};
    // The enumerations are stored as numbers: corner 3 is LowerRight, axis 1 is Vertical and
    // constraint 2 is FixedRowCount. The count of 0 is raised to 1 on loading, as it is by the
    // setter.
    ASSERT_NE(LoadScene(SceneJson({object})), nullptr);
    auto* grid = engine::GameObject::Find("grid")->GetComponent<GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->padding(), (engine::RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(grid->childAlignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(grid->startCorner(), GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(grid->startAxis(), GridLayoutGroup::Axis::Vertical);
    EXPECT_EQ(grid->cellSize(), (Vector2{20, 30}));
    EXPECT_EQ(grid->spacing(), (Vector2{5, 6}));
    EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedRowCount);
    EXPECT_EQ(grid->constraintCount(), 1);

    nlohmann::json bad = object;
    // Replaces all the settings with one corner number that has no meaning, so the failure can
    // only be due to it. The value is neither clamped nor ignored: the whole scene fails to load,
    // and the error names the setting.
    bad["components"][0]["settings"] = {{"m_StartCorner", 7}};
    EXPECT_EQ(LoadScene(SceneJson({bad}), "Bad"), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "m_StartCorner"));
}

} // namespace
} // namespace engine_test
