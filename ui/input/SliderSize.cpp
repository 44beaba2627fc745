/*
 * Copies the size of one object to another a single time, in Start. The two objects come from the
 * ComplexButton on the same object; the source's rect is read once and written to the target axis
 * by axis through SetFromLowerEdge. Later changes of the source's size are not followed.
 */
#include "ui/input/SliderSize.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/input/ComplexButton.h"

ENGINE_REGISTER_TYPE(::SliderSize, "SliderSize", engine::Behaviour)

namespace {

constexpr size_t kSourceIndex = 0; // objs entry whose size is copied
constexpr size_t kTargetIndex = 1; // objs entry that is sized

engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& go) {
    // The cast gives null for an object whose transform is not a rect transform, and Start then
    // leaves both objects as they are.
    return go != nullptr ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

// Anchors one axis to its lower parent edge (left or bottom) with the given inset and size.
void SetFromLowerEdge(engine::RectTransform& rt, int axis, float inset, float size) {
    engine::Vector2 anchorMin = rt.anchorMin(), anchorMax = rt.anchorMax(), sizeDelta = rt.sizeDelta(),
                    position = rt.anchoredPosition();
    const engine::Vector2 pivot = rt.pivot();
    if (axis == 0) {
        anchorMin.x = anchorMax.x = 0;
        sizeDelta.x = size;
        // The anchored position places the pivot, so the pivot's share of the size is added to the
        // inset: size 200 with pivot 0.5 and inset 0 gives 100, which puts the lower edge at 0.
        position.x = inset + size * pivot.x;
    } else {
        anchorMin.y = anchorMax.y = 0;
        sizeDelta.y = size;
        position.y = inset + size * pivot.y;
    }
    // The other axis is written back with the values just read, so the second call in Start keeps
    // what the first one set.
    rt.SetGeometry(anchorMin, anchorMax, pivot, position, sizeDelta);
}

} // namespace

void SliderSize::Start() {
    if (!size) return;
    auto* complex = GetComponent<ComplexButton>();
    if (complex == nullptr || complex->objs.size() <= kTargetIndex) return;
    engine::RectTransform* source = RectOf(complex->objs[kSourceIndex]);
    engine::RectTransform* target = RectOf(complex->objs[kTargetIndex]);
    if (source == nullptr || target == nullptr) return;
    // Held as a copy, so both axes use the size from before the target was changed.
    const engine::Rect r = source->rect();
    SetFromLowerEdge(*target, 0, 0, r.width);
    SetFromLowerEdge(*target, 1, 0, r.height);
    if (auto* image = target->gameObject()->GetComponent<engine::Image>()) image->SetCull(true);
}

void SliderSize::LoadSettings(const engine::Settings& settings) { settings.Get("size", size); }
