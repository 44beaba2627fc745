/*
 * Stores layout sizes set by hand and marks the surrounding layout for a rebuild when one of them
 * really changes. The setters go through an equality check and then SetDirty, which hands this
 * object's rect to LayoutRebuilder; the new values are read back through the getters when that
 * rebuild runs. Changes made while the element is off are only stored, and enabling it marks the
 * layout once for them.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/scene/Settings.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::LayoutElement, "engine.LayoutElement", engine::Behaviour, engine::ILayoutElement,
                     engine::ILayoutIgnorer)

bool LayoutElement::ignoreLayout() const { return m_IgnoreLayout && isActiveAndEnabled(); }

void LayoutElement::SetIgnoreLayout(bool value) {
    if (m_IgnoreLayout == value) return;
    // The mark climbs from this rect through the groups above whether or not the element is
    // ignored, so the parent's group is rebuilt both when the object leaves the layout and when it
    // returns.
    m_IgnoreLayout = value;
    SetDirty();
}

// Takes the member by reference so that the six size setters share one rule: an equal value costs
// no rebuild, and a new one is stored before the mark.
void LayoutElement::Change(float& field, float value) {
    if (field == value) return;
    field = value;
    SetDirty();
}

void LayoutElement::SetMinWidth(float value) { Change(m_MinWidth, value); }
void LayoutElement::SetMinHeight(float value) { Change(m_MinHeight, value); }
void LayoutElement::SetPreferredWidth(float value) { Change(m_PreferredWidth, value); }
void LayoutElement::SetPreferredHeight(float value) { Change(m_PreferredHeight, value); }
void LayoutElement::SetFlexibleWidth(float value) { Change(m_FlexibleWidth, value); }
void LayoutElement::SetFlexibleHeight(float value) { Change(m_FlexibleHeight, value); }

void LayoutElement::SetLayoutPriority(int value) {
    if (m_LayoutPriority == value) return;
    m_LayoutPriority = value;
    SetDirty();
}

// The cast gives null for a plain transform, which MarkLayoutForRebuild accepts and ignores.
RectTransform* LayoutElement::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutElement::SetDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutElement::OnEnable() { SetDirty(); }

// The element is off by now; marking from its own rect reaches the parent's group.
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void LayoutElement::LoadSettings(const Settings& settings) {
    // Values go straight into the fields, past the setters, so loading by itself marks nothing.
    settings.Get("m_IgnoreLayout", m_IgnoreLayout);
    settings.Get("m_MinWidth", m_MinWidth);
    settings.Get("m_MinHeight", m_MinHeight);
    settings.Get("m_PreferredWidth", m_PreferredWidth);
    settings.Get("m_PreferredHeight", m_PreferredHeight);
    settings.Get("m_FlexibleWidth", m_FlexibleWidth);
    settings.Get("m_FlexibleHeight", m_FlexibleHeight);
    settings.Get("m_LayoutPriority", m_LayoutPriority);
}

} // namespace engine
