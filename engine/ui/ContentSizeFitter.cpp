/*
 * Resizes an object's own rect to its minimum or preferred layout size. Setters and callbacks do
 * not resize anything themselves; they mark the layout for rebuild, and the layout pass then calls
 * back once per axis. Each axis has its own mode and is handled separately.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/Settings.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::ContentSizeFitter, "engine.ContentSizeFitter", engine::Behaviour,
                     engine::ILayoutSelfController)

void ContentSizeFitter::SetHorizontalFit(FitMode value) {
    if (m_HorizontalFit == value) return;
    m_HorizontalFit = value;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode value) {
    if (m_VerticalFit == value) return;
    m_VerticalFit = value;
    SetDirty();
}

RectTransform* ContentSizeFitter::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    RectTransform* rect = rectTransform();
    if (rect == nullptr) return;
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == FitMode::Unconstrained) return;
    // Unconstrained has already returned, so whatever is not MinSize here takes the preferred
    // size.
    const float size =
        fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Horizontal : RectTransform::Vertical, size);
}

void ContentSizeFitter::SetDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnEnable() { SetDirty(); }
// Marks directly, because SetDirty does nothing when the component does not count as active and
// enabled.
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }
void ContentSizeFitter::OnRectTransformDimensionsChange() { SetDirty(); }

void ContentSizeFitter::LoadSettings(const Settings& settings) {
    for (auto [field, out] :
         {std::pair{"m_HorizontalFit", &m_HorizontalFit}, std::pair{"m_VerticalFit", &m_VerticalFit}}) {
        FitMode value = *out;
        settings.Get(field, value);
        // The number is checked in a local copy before it reaches the field: 2 passes, while 3 or
        // -1 is reported through Fail.
        if (static_cast<int>(value) < 0 || static_cast<int>(value) > static_cast<int>(FitMode::PreferredSize))
            settings.Fail(field, "an integer from 0 to 2");
        *out = value;
    }
}

} // namespace engine
