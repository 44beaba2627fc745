#pragma once
// Places the layout children in a grid of equal cells, filled from a start corner along a start axis. Every
// child is anchored at the rect's upper-left corner and sized to the cell. The number of cells per line comes
// from the constraint: a fixed column or row count, or (flexible) as many as fit the rect. The block of used
// cells sits in the rect by the child alignment.
//
// Derived grids may change the layout inputs and the placement: SetLayoutHorizontal and SetLayoutVertical
// both go through the virtual SetCellsAlongAxis (axis 0 sizes the cells, axis 1 places them on both axes).

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
    ENGINE_TYPE(GridLayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    static constexpr Vector2 kDefaultCellSize{100, 100};
    static constexpr int kDefaultConstraintCount = 2;
    static constexpr int kMinConstraintCount = 1;
    static constexpr float kCountEpsilon = 0.001f; // keeps whole quotients from rounding up (or down)

    // The corner of the first cell.
    Corner startCorner() const { return m_StartCorner; }
    void SetStartCorner(Corner value);
    // The axis a line of cells runs along before the next line starts.
    Axis startAxis() const { return m_StartAxis; }
    void SetStartAxis(Axis value);
    Vector2 cellSize() const { return m_CellSize; }
    void SetCellSize(Vector2 value);
    // Space between cells, x between columns and y between rows.
    Vector2 spacing() const { return m_Spacing; }
    void SetSpacing(Vector2 value);
    Constraint constraint() const { return m_Constraint; }
    void SetConstraint(Constraint value);
    // Columns (FixedColumnCount) or rows (FixedRowCount); never below 1.
    int constraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int value);

    // Widths: minimum and preferred of the constrained (or, flexible, one resp. the square root's) columns.
    void CalculateLayoutInputHorizontal() override;
    // Height of the rows the children need (minimum = preferred).
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    // The layout group's fields, then "m_StartCorner", "m_StartAxis", "m_CellSize", "m_Spacing",
    // "m_Constraint", "m_ConstraintCount".
    void LoadSettings(const Settings& settings) override;

protected:
    // Where the used block of cells lies: the cells per line of the start axis, the used columns and rows,
    // and the block's distance from the rect's left and top edges.
    struct GridFrame {
        int cellsPerMainAxis = 1;
        int actualCellCountX = 1;
        int actualCellCountY = 1;
        Vector2 startOffset;
    };

    // Axis 0: anchors and sizes every child to a cell; axis 1: places every child in its cell.
    virtual void SetCellsAlongAxis(int axis);
    // The frame of `count` cells in a grid of `cellCountX` by `cellCountY` cells (clamped to what is used).
    GridFrame ComputeGridFrame(int count, int cellCountX, int cellCountY) const;
    // Column and row of the `index`-th cell under the start axis and start corner.
    void CellPosition(const GridFrame& frame, int index, int& column, int& row) const;
    // CeilToInt(count / per - kCountEpsilon): lines that `count` cells fill at `per` a line.
    static int LinesFor(int count, int per);

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vector2 m_CellSize = kDefaultCellSize;
    Vector2 m_Spacing;
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = kDefaultConstraintCount;
};

} // namespace engine
