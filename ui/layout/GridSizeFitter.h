#pragma once
// Keeps the cells of a grid as wide as the grid: when it starts and whenever its rect changes size, the cell
// size of the grid layout on its object becomes (the rect's width, the current cell height).

#include "engine/core/Behaviour.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

class GridSizeFitter : public engine::Behaviour {
    ENGINE_TYPE(GridSizeFitter)
public:
    // The grid layout and the rect transform of this object, taken when it starts; null before, or when the
    // object has none.
    engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
    engine::Ref<engine::RectTransform> rect;

    void Start() override;
    void OnRectTransformDimensionsChange() override;

private:
    void Fit();
};
