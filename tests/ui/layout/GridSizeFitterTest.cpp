/*
 * Runs GridSizeFitter next to a GridLayoutGroup through real frames and checks that the cell width
 * follows the width of the rect while the cell height keeps its value. One test reads the grid
 * after the start and again after a resize; the other leaves the grid out and expects the fitter
 * to do no harm.
 */
#include "ui/layout/GridSizeFitter.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GridLayoutGroup;
using engine::RectTransform;
using engine::Vector2;

class GridSizeFitterTest : public test_support::PlayerFixture {};

TEST_F(GridSizeFitterTest, CellsTakeTheGridsWidthWhenItStartsAndWhenItIsResized) {
    RectTransform* list = layout_test::MakeRect("list", {300, 500});
    auto* grid = list->gameObject()->AddComponent<GridLayoutGroup>();
    // The width of 100 differs from the list's 300, so a later cell of 300 by 80 must come from
    // the fitter.
    grid->SetCellSize({100, 80});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(1);
    RectTransform* row = layout_test::MakeRect("row", {1, 1}, list);
    auto* fitter = list->gameObject()->AddComponent<GridSizeFitter>();
    EXPECT_EQ(fitter->gridLayoutGroup, nullptr) << "taken when it starts";
    RunFrames(1);
    EXPECT_EQ(fitter->gridLayoutGroup, grid);
    EXPECT_EQ(grid->cellSize(), (Vector2{300, 80}));
    layout_test::ExpectPlacement(row, {0, 0, 300, 80}, "laid out in the same frame");

    list->SetSizeDelta({420, 500});
    // Read before another frame runs: the resize itself has to reach the cell size, while the
    // row's placement is checked a frame later.
    EXPECT_EQ(grid->cellSize(), (Vector2{420, 80}));
    RunFrames(1);
    layout_test::ExpectPlacement(row, {0, 0, 420, 80}, "after the resize");
}

TEST_F(GridSizeFitterTest, WithoutAGridNothingHappens) {
    RectTransform* list = layout_test::MakeRect("list", {300, 500});
    auto* fitter = list->gameObject()->AddComponent<GridSizeFitter>();
    RunFrames(1);
    list->SetSizeDelta({420, 500});
    EXPECT_EQ(fitter->gridLayoutGroup, nullptr);
    EXPECT_EQ(fitter->rect, list);
}

} // namespace
