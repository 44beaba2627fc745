/*
 * Start caches the grid and the rect, and Fit works on those references at start and on each size
 * change.
 */
#include "ui/layout/GridSizeFitter.h"

#include "engine/core/GameObject.h"

ENGINE_REGISTER_TYPE(GridSizeFitter, "GridSizeFitter", engine::Behaviour)

void GridSizeFitter::Start() {
    gridLayoutGroup = GetComponent<engine::GridLayoutGroup>();
    rect = dynamic_cast<engine::RectTransform*>(transform());
    Fit();
}

void GridSizeFitter::OnRectTransformDimensionsChange() { Fit(); }

void GridSizeFitter::Fit() {
    engine::GridLayoutGroup* grid = gridLayoutGroup.Get();
    engine::RectTransform* own = rect.Get();
    // A size change arriving before Start finds the references null and does nothing; Start then
    // fits.
    if (grid == nullptr || own == nullptr) return;
    grid->SetCellSize({own->rect().width, grid->cellSize().y});
}
