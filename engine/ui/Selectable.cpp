/*
 * Tracks pointer and selection state for a control and turns a left press into a selection
 * request. The event handlers only set flags, which IsPressed and the other queries read.
 * Selection takes a detour: OnPointerDown asks the event system, and the flag changes only when
 * OnSelect or OnDeselect arrives.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Selectable, "engine.Selectable", engine::Behaviour, engine::IPointerDownHandler,
                     engine::IPointerUpHandler, engine::IPointerEnterHandler, engine::IPointerExitHandler,
                     engine::ISelectHandler, engine::IDeselectHandler)

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::AllowsInteraction(gameObject()); }

bool Selectable::CanReceiveInput() const { return isActiveAndEnabled() && IsInteractable(); }

Graphic* Selectable::targetGraphic() const { return GetComponent<Graphic>(); }

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::LoadSettings(const Settings& settings) { settings.Get("m_Interactable", m_Interactable); }

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    if (CanReceiveInput()) {
        // The system that sent the event is preferred; the current one is the fallback for events
        // that carry none.
        EventSystem* system = eventData.eventSystem() != nullptr ? eventData.eventSystem() : EventSystem::current();
        if (system != nullptr) system->SetSelectedGameObject(gameObject(), &eventData);
    }
    // Set even when the control cannot receive input, so the flag follows the pointer and not the
    // permission to act.
    m_isPointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    m_isPointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { m_isPointerInside = true; }

void Selectable::OnPointerExit(PointerEventData&) { m_isPointerInside = false; }

void Selectable::OnSelect(BaseEventData&) { m_hasSelection = true; }

void Selectable::OnDeselect(BaseEventData&) { m_hasSelection = false; }

// Clearing here keeps a control that is enabled again from starting out pressed or selected.
void Selectable::OnDisable() {
    m_isPointerInside = false;
    m_isPointerDown = false;
    m_hasSelection = false;
}

} // namespace engine
