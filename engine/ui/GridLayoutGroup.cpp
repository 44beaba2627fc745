/*
 * Turns a child count and the constraint into a grid of columns and rows, first to report the
 * group's size and then to place the children. The width input is worked out before the height
 * input, because a flexible grid reads its row count off the width the rect has by then. Placement
 * goes through SetCellsAlongAxis twice: axis 0 only sizes the children, axis 1 picks the column
 * and row counts, has ComputeGridFrame cut them to what is used, and moves each child to the cell
 * CellPosition names. The setters mark the layout dirty only when a value really changes.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::GridLayoutGroup, "engine.GridLayoutGroup", engine::LayoutGroup)

namespace {
constexpr Vector2 kUpperLeft{0, 1};

// Mathf-style clamp: a maximum below the minimum wins.
int ClampCount(int value, int min, int max) {
    // The minimum is tested first, so with no children ClampCount(0, 1, 0) gives 1 while
    // ClampCount(5, 1, 0) gives 0. std::clamp would be undefined for such a range.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// Cells of `cell` + `spacing` that fit `available`; at least 1, unbounded when a cell takes no room.
int CellsThatFit(float available, float cell, float spacing) {
    // A step of zero or less would divide by zero or give a negative count.
    if (cell + spacing <= 0) return INT_MAX;
    // The last cell has no gap after it, so one spacing is added to the room: 320 wide with cells
    // of 100 and spacing 10 gives 330 / 110 = 3 cells. The epsilon keeps 3 from becoming 2 through
    // rounding.
    const float fit = std::floor((available + spacing + GridLayoutGroup::kCountEpsilon) / (cell + spacing));
    // Converting a float beyond the int range is undefined. The negated test also catches NaN.
    if (!(fit < static_cast<float>(INT_MAX))) return INT_MAX;
    return std::max(1, static_cast<int>(fit));
}

// Lines of `per` that `count` cells need, rounded up.
int WholeLines(int count, int per) {
    // Works in float because `per` can be INT_MAX, where the integer form (count + per - 1) / per
    // would overflow; 5 cells then need 1 line. No epsilon is taken off, since it would turn that
    // tiny quotient into 0 lines.
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per)));
}

// The range check relies on the enumerators running from 0 to `last` without gaps, so `last` must
// follow when an enumerator is added.
template <class E> void ReadEnum(const Settings& settings, const char* field, E& out, int last) {
    E value = out;
    settings.Get(field, value);
    if (static_cast<int>(value) < 0 || static_cast<int>(value) > last)
        settings.Fail(field, "an integer from 0 to " + std::to_string(last));
    out = value;
}
} // namespace

// 7 cells at 3 a line give ceil(2.332) = 3 lines, 6 cells give ceil(1.999) = 2, and 0 cells give
// 0. `per` must not be zero; the constraint count is kept at 1 or more for this.
int GridLayoutGroup::LinesFor(int count, int per) {
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per) - kCountEpsilon));
}

void GridLayoutGroup::SetStartCorner(Corner value) {
    if (m_StartCorner == value) return;
    m_StartCorner = value;
    SetDirty();
}

void GridLayoutGroup::SetStartAxis(Axis value) {
    if (m_StartAxis == value) return;
    m_StartAxis = value;
    SetDirty();
}

void GridLayoutGroup::SetCellSize(Vector2 value) {
    if (m_CellSize == value) return;
    m_CellSize = value;
    SetDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 value) {
    if (m_Spacing == value) return;
    m_Spacing = value;
    SetDirty();
}

void GridLayoutGroup::SetConstraint(Constraint value) {
    if (m_Constraint == value) return;
    m_Constraint = value;
    SetDirty();
}

void GridLayoutGroup::SetConstraintCount(int value) {
    // Clamped before the comparison, so passing 0 when the count is already 1 changes nothing and
    // marks nothing dirty.
    value = std::max(kMinConstraintCount, value);
    if (m_ConstraintCount == value) return;
    m_ConstraintCount = value;
    SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_ConstraintCount;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = LinesFor(count, m_ConstraintCount);
    } else {
        minColumns = 1;
        // Prefers a roughly square block: 7 children give ceil(2.65) = 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float padding = static_cast<float>(m_Padding.horizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    // `step` counts a gap after each column, one too many, so one spacing comes off: padding 20,
    // cells of 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340. The flexible size of -1
    // means the grid has no opinion on it.
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minRows = LinesFor(count, m_ConstraintCount);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minRows = m_ConstraintCount;
    } else {
        const RectTransform* self = rectTransform();
        const float width = self != nullptr ? self->rect().width : 0;
        const int cellCountX =
            CellsThatFit(width - static_cast<float>(m_Padding.horizontal()), m_CellSize.x, m_Spacing.x);
        // Rounds up without the epsilon because cellCountX can be INT_MAX, and even then a single
        // child needs a row.
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
    }
    const float minSpace = static_cast<float>(m_Padding.vertical()) +
                           (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const std::vector<RectTransform*> children = rectChildren();
    // Works on handles resolved one by one, so a child destroyed while the loop runs is skipped
    // instead of being used.
    std::vector<Ref<RectTransform>> handles(children.begin(), children.end());
    if (axis == 0) {
        // Sizes only; the positions of both axes are set in the vertical pass, once every size is known.
        for (auto& handle : handles) {
            // Pivot and anchored position are handed back unchanged; only the anchors and the size
            // are new.
            if (RectTransform* child = handle.Get())
                child->SetGeometry(kUpperLeft, kUpperLeft, child->pivot(), child->anchoredPosition(), m_CellSize);
        }
        return;
    }
    const RectTransform* self = rectTransform();
    if (self == nullptr) return;
    const Rect r = self->rect();
    const int count = static_cast<int>(handles.size());
    int cellCountX = 1;
    int cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        cellCountX = m_ConstraintCount;
        cellCountY = LinesFor(count, cellCountX);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        cellCountY = m_ConstraintCount;
        cellCountX = LinesFor(count, cellCountY);
    } else {
        // Both counts come from the rect here and may be INT_MAX, so they must pass through
        // ComputeGridFrame before being used as block sizes.
        cellCountX = CellsThatFit(r.width - static_cast<float>(m_Padding.horizontal()), m_CellSize.x, m_Spacing.x);
        cellCountY = CellsThatFit(r.height - static_cast<float>(m_Padding.vertical()), m_CellSize.y, m_Spacing.y);
    }
    const GridFrame frame = ComputeGridFrame(count, cellCountX, cellCountY);
    for (int i = 0; i < count; ++i) {
        RectTransform* child = handles[static_cast<size_t>(i)].Get();
        if (child == nullptr) continue;
        int column = 0;
        int row = 0;
        CellPosition(frame, i, column, row);
        SetChildAlongAxis(child, 0, frame.startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(column),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, frame.startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(row),
                          m_CellSize.y);
    }
}

// Keeps two different widths of a line: the full one for dividing indices, and the used one for
// the block's size and for mirroring. With a horizontal start axis, 4 columns and 2 children,
// cellsPerMainAxis stays 4 while the block is 2 by 1, so alignment acts on the two used cells.
GridLayoutGroup::GridFrame GridLayoutGroup::ComputeGridFrame(int count, int cellCountX, int cellCountY) const {
    GridFrame frame;
    if (m_StartAxis == Axis::Horizontal) {
        // Never 0, as CellPosition divides by it; a fixed row count with no children passes in 0
        // columns.
        frame.cellsPerMainAxis = std::max(1, cellCountX);
        frame.actualCellCountX = ClampCount(cellCountX, 1, count);
        frame.actualCellCountY = ClampCount(cellCountY, 1, WholeLines(count, frame.cellsPerMainAxis));
    } else {
        frame.cellsPerMainAxis = std::max(1, cellCountY);
        frame.actualCellCountY = ClampCount(cellCountY, 1, count);
        frame.actualCellCountX = ClampCount(cellCountX, 1, WholeLines(count, frame.cellsPerMainAxis));
    }
    const Vector2 requiredSpace{static_cast<float>(frame.actualCellCountX) * m_CellSize.x +
                                    static_cast<float>(frame.actualCellCountX - 1) * m_Spacing.x,
                                static_cast<float>(frame.actualCellCountY) * m_CellSize.y +
                                    static_cast<float>(frame.actualCellCountY - 1) * m_Spacing.y};
    frame.startOffset = {GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y)};
    return frame;
}

// With 4 cells a line and a horizontal start axis, index 5 lands in column 1, row 1.
void GridLayoutGroup::CellPosition(const GridFrame& frame, int index, int& column, int& row) const {
    if (m_StartAxis == Axis::Horizontal) {
        column = index % frame.cellsPerMainAxis;
        row = index / frame.cellsPerMainAxis;
    } else {
        column = index / frame.cellsPerMainAxis;
        row = index % frame.cellsPerMainAxis;
    }
    // Reads the enum's numbers as two flags: odd values start at the right, values from 2 at the
    // bottom. Renumbering Corner would break this. In a block 4 columns wide, column 1 seen from
    // the right becomes 4 - 1 - 1 = 2.
    const int corner = static_cast<int>(m_StartCorner);
    if (corner % 2 == 1) column = frame.actualCellCountX - 1 - column;
    if (corner / 2 == 1) row = frame.actualCellCountY - 1 - row;
}

void GridLayoutGroup::LoadSettings(const Settings& settings) {
    LayoutGroup::LoadSettings(settings);
    ReadEnum(settings, "m_StartCorner", m_StartCorner, static_cast<int>(Corner::LowerRight));
    ReadEnum(settings, "m_StartAxis", m_StartAxis, static_cast<int>(Axis::Vertical));
    settings.Get("m_CellSize", m_CellSize);
    settings.Get("m_Spacing", m_Spacing);
    ReadEnum(settings, "m_Constraint", m_Constraint, static_cast<int>(Constraint::FixedRowCount));
    settings.Get("m_ConstraintCount", m_ConstraintCount);
    // The setting is written straight to the field, past SetConstraintCount, so the lower limit
    // has to be applied again.
    m_ConstraintCount = std::max(kMinConstraintCount, m_ConstraintCount);
}

} // namespace engine
