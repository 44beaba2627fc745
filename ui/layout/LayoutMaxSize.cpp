/*
 * Switches the preferred size between unset and the cap. Both input calculations run the base
 * class first and then check both axes, as does a size change of the rect. Each check makes at
 * most one switch per axis, so pinning and releasing happen in separate checks.
 */
#include "ui/layout/LayoutMaxSize.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_TYPE(LayoutMaxSize, "LayoutMaxSize", engine::LayoutElement)

void LayoutMaxSize::CalculateLayoutInputHorizontal() {
    engine::LayoutElement::CalculateLayoutInputHorizontal();
    UpdateMaxSizes();
}

void LayoutMaxSize::CalculateLayoutInputVertical() {
    engine::LayoutElement::CalculateLayoutInputVertical();
    UpdateMaxSizes();
}

void LayoutMaxSize::OnRectTransformDimensionsChange() { UpdateMaxSizes(); }

void LayoutMaxSize::UpdateMaxSizes() {
    // UpdateAxis uses the rect transform without testing it, so this has to come first.
    if (rectTransform() == nullptr) return;
    if (!UpdateAxis(1)) return;
    UpdateAxis(0);
}

bool LayoutMaxSize::UpdateAxis(int axis) {
    const float cap = axis == 0 ? maxWidth : maxHeight;
    // Returns true so that an uncapped height does not keep the width from being checked.
    if (cap == kNoLimit) return true;
    const engine::RectTransform* self = rectTransform();
    const float preferred = axis == 0 ? preferredWidth() : preferredHeight();
    const auto setPreferred = [&](float value) { axis == 0 ? SetPreferredWidth(value) : SetPreferredHeight(value); };
    // With a cap of 200 and a size delta of 260 the preferred size becomes 200; at 200 or less it
    // stays unset.
    if (preferred == kUnset) {
        if (engine::AxisValue(self->sizeDelta(), axis) > cap) setPreferred(cap);
        return true;
    }
    if (self->childCount() == 0) return true;
    float lowest = FLT_MAX;
    float highest = -FLT_MAX;
    bool measured = false;
    for (const auto& child : self->Children()) {
        const auto* rect = dynamic_cast<const engine::RectTransform*>(child->transform());
        if (rect == nullptr) continue;
        const engine::Rect r = rect->rect();
        const float position = axis == 0 ? rect->localPosition().x : rect->localPosition().y;
        const float length = axis == 0 ? r.width : r.height;
        const float pivot = engine::AxisValue(rect->pivot(), axis);
        // The pivot splits the length around the position: at position 10 with length 40 and pivot
        // 0.5 the child spans -10 to 30.
        lowest = std::min(lowest, position - length * pivot);
        highest = std::max(highest, position + length * (1 - pivot));
        measured = true;
    }
    if (!measured) return false;
    // A size pinned at 200 is released when the children span 150 and kept when they span 200 or
    // more.
    if (preferred > highest - lowest) setPreferred(kUnset);
    return true;
}

void LayoutMaxSize::LoadSettings(const engine::Settings& settings) {
    engine::LayoutElement::LoadSettings(settings);
    settings.Get("maxHeight", maxHeight);
    settings.Get("maxWidth", maxWidth);
}
