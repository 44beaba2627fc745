#pragma once
// The layout sizes of a rect: what its layout elements say, combined. For each value, the enabled layout
// elements on the rect's object that give one (not negative) are weighed by priority: the highest priority
// wins, and among equal priorities the largest value. Without any value the result is the default (0).

#include <functional>

#include "engine/math/Vector.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class RectTransform;

// Component of a vector by layout axis (0: x, 1: y).
constexpr float AxisValue(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

class LayoutUtility {
public:
    // Axis 0: width, 1: height. A null rect gives 0.
    static float GetMinSize(const RectTransform* rect, int axis);
    // Never below the minimum size.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);

    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }

    // The combined value of `property` over the rect's enabled layout elements, or `defaultValue`; `source`
    // (may be null) receives the element that gave it, null for the default.
    static float GetLayoutProperty(const RectTransform* rect,
                                   const std::function<float(const ILayoutElement&)>& property, float defaultValue,
                                   const ILayoutElement** source = nullptr);
};

} // namespace engine
