#pragma once
// A grid for the content of a recycling scroll view that holds separators between groups of cells. A layout
// child named GridSeparator::kName is a separator: it starts a new line at its own size (separatorSize), and
// the cells after it start on the line below it. Section 0 is the run of cells before the first separator,
// section k the run after the k-th; within a section the cells fill the grid from its start corner as the
// plain grid would.
//
// Along the flow (y with a fixed column count, x with a fixed row count) separatorOffset is a gap: half of it
// lies between a separator and the cells after it, half between the cells before a later separator and that
// separator; across the flow it shifts every separator sideways. With a flexible constraint every child is
// placed at the rect's upper-left corner. Insets, child alignment, start corner and axis, cell size, spacing
// and the constraint are the plain grid's.

#include <string>
#include <vector>

#include "engine/ui/GridLayoutGroup.h"

class GridLayoutGroupWithSeparator : public engine::GridLayoutGroup {
    ENGINE_TYPE(GridLayoutGroupWithSeparator)
public:
    GridLayoutGroupWithSeparator() = default;
    // A copy lists the copied separators that lie in the copied tree (found when it wakes), and the same
    // objects otherwise.
    GridLayoutGroupWithSeparator(const GridLayoutGroupWithSeparator& other);

    // The size every separator gets.
    engine::Vector2 separatorSize() const { return m_separatorSize; }
    void SetSeparatorSize(engine::Vector2 value);
    // Across the flow: the separators' sideways shift; along it: the gap around them (see above).
    engine::Vector2 separatorOffset() const { return m_separatorOffset; }
    void SetSeparatorOffset(engine::Vector2 value);
    // The separators in content order, as listed (destroyed ones left out). The preferred height counts
    // those that are layout children of this grid.
    std::vector<engine::RectTransform*> separators() const;
    void SetSeparators(const std::vector<engine::RectTransform*>& value);

    // True when `rect`'s object is named GridSeparator::kName.
    static bool IsSeparator(const engine::RectTransform* rect);

    // Preferred (= minimum) height; the horizontal input is the plain grid's, separators counted as cells.
    void CalculateLayoutInputVertical() override;

    // Finds the separators named in the settings (or those of the copied tree) before they are renamed.
    void Awake() override;
    // Also notices a child that became or stopped being a separator.
    void LateUpdate() override;
    // The grid's fields, then "separatorSize", "separatorOffset" and "separators" (paths of the separator
    // objects relative to this object, in content order).
    void LoadSettings(const engine::Settings& settings) override;

protected:
    // Axis 0 sizes the cells and leaves the separators alone; axis 1 places cells and separators.
    void SetCellsAlongAxis(int axis) override;

private:
    // The layout-child positions of the listed separators that are layout children, in list order.
    std::vector<int> ListedSeparatorPositions(const std::vector<engine::RectTransform*>& children) const;
    void PlaceFixed(const std::vector<engine::Ref<engine::RectTransform>>& children, bool fixedColumns);

    engine::Vector2 m_separatorSize;
    engine::Vector2 m_separatorOffset;
    std::vector<engine::Ref<engine::RectTransform>> m_separators;
    std::vector<std::string> m_separatorPaths;             // from the settings, found when the grid wakes
    std::vector<std::vector<int>> m_separatorChildIndices; // from a copy: sibling indices down from the grid
    std::vector<bool> m_separatorFlags;                    // which layout children were separators at the last layout
};
