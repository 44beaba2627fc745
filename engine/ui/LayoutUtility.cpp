/*
 * Answers what size a rect asks for on an axis by weighing the layout elements on its object. The
 * public size queries each pass a getter to GetLayoutProperty, which picks one value by priority
 * and then by size. Elements that are off or answer with a negative number are passed over, and 0
 * is the result when nobody has an opinion.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A behaviour that is switched off, or on an inactive object, has no say.
bool Counts(const ILayoutElement* element) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(element);
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
}
} // namespace

float LayoutUtility::GetLayoutProperty(const RectTransform* rect,
                                       const std::function<float(const ILayoutElement&)>& property, float defaultValue,
                                       const ILayoutElement** source) {
    // Cleared before any return, so the caller reads null when no element supplied the value.
    if (source != nullptr) *source = nullptr;
    // A missing rect gives 0 rather than defaultValue.
    if (rect == nullptr || rect->gameObject() == nullptr) return 0;
    float result = defaultValue;
    int maxPriority = INT_MIN;
    for (const ILayoutElement* element : rect->gameObject()->GetComponents<ILayoutElement>()) {
        if (!Counts(element)) continue;
        const int priority = element->layoutPriority();
        if (priority < maxPriority) continue;
        const float value = property(*element);
        // Skipped before maxPriority is raised, so an element without an opinion does not hide
        // those below it. With -1 at priority 1 and 120 at priority 0, the result is 120.
        if (value < 0) continue;
        // A higher priority wins even with a smaller value: 50 at priority 1 beats 120 at priority
        // 0, in whichever order they come. On equal priority the larger value stays, so 30 and 40
        // give 40.
        if (priority > maxPriority) {
            result = value;
            maxPriority = priority;
            if (source != nullptr) *source = element;
        } else if (value > result) {
            result = value;
            if (source != nullptr) *source = element;
        }
    }
    return result;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

// The minimum and the preferred size are looked up separately and may come from different
// elements. Taking the larger keeps the preferred size from falling below the minimum: a minimum
// of 80 with a preferred 50 gives 80.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0) {
        return std::max(GetLayoutProperty(
                            rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                        GetLayoutProperty(
                            rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
    }
    return std::max(GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                    GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

// Unlike the preferred size, this is not raised to the minimum.
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

} // namespace engine
