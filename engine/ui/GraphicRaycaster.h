#pragma once
// Finds the graphics of its canvas under a screen point. A graphic is hit when it is active and enabled, a
// raycast target, not culled, its rect (through all rotations and scales) contains the point, no canvas group above it
// (up to a group that ignores its parents) stops raycasts, and every enabled raycast filter on it and its
// ancestors accepts the point. Filters and groups above a nested canvas that overrides sorting do not apply.
// Graphics of a nested canvas belong to that canvas and need its own raycaster.

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
    ENGINE_TYPE(GraphicRaycaster)
public:
    // Hits sorted topmost first: higher canvas render order, then later drawn (deeper in drawing order).
    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) override;

    // The canvas on this object; null when there is none (the raycaster then finds nothing).
    Canvas* canvas() const;

    // Whether `screenPoint` lies inside the graphic's world rect (edges included, any rotation).
    static bool RectContainsScreenPoint(const Graphic& graphic, Vector2 screenPoint);
    // The filter and canvas-group walk described above, for a point already inside the rect.
    static bool PassesFilters(const Graphic& graphic, Vector2 screenPoint, Camera* eventCamera);
};

} // namespace engine
