#pragma once
// A layout element whose preferred size is capped: once its rect grows past the cap the preferred size is
// pinned at the cap, and once its children's extent falls below the pinned size the pin is released so that
// the element follows its content again. Checked after each of the element's own input calculations and
// whenever its rect changes size.

#include "engine/ui/LayoutElement.h"

class LayoutMaxSize : public engine::LayoutElement {
    ENGINE_TYPE(LayoutMaxSize)
public:
    static constexpr float kNoLimit = -1;

    float maxHeight = kNoLimit; // cap of the preferred height; kNoLimit: none
    float maxWidth = kNoLimit;  // cap of the preferred width; kNoLimit: none

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void OnRectTransformDimensionsChange() override;

    // Height first, then width, each when its cap is set: an unset preferred size is pinned at the cap when
    // the rect's size delta exceeds it; a set one is released (kUnset) when it exceeds the extent of the
    // children's rects. When the object has children but none with a rect transform, the check ends after
    // the height.
    void UpdateMaxSizes();

    // The layout element's fields, then "maxHeight", "maxWidth".
    void LoadSettings(const engine::Settings& settings) override;

private:
    // False when the object has children and none of them has a rect transform (the check stops there).
    bool UpdateAxis(int axis);
};
