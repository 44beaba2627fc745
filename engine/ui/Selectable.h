#pragma once
// Base of the controls a player can use. A control answers input only while it is active and enabled,
// interactable itself and not shut off by a canvas group above it.

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENGINE_TYPE(Selectable)
public:
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    // Interactable itself and allowed by every canvas group that applies.
    bool IsInteractable() const;
    // Whether input reaches the control now: active and enabled and IsInteractable().
    bool CanReceiveInput() const;
    // The graphic on this object that a transition would tint; null when there is none.
    Graphic* targetGraphic() const;
    // This object's rect transform; null when the object has a plain transform.
    RectTransform* rectTransform() const;

    // "m_Interactable".
    void LoadSettings(const Settings& settings) override;

    // Pointer state as the event system reports it; all false while disabled.
    bool isPointerInside() const { return m_isPointerInside; }
    bool isPointerDown() const { return m_isPointerDown; }
    bool hasSelection() const { return m_hasSelection; }
    // Active and enabled, the left pointer is down on it and still inside it.
    bool IsPressed() const { return isActiveAndEnabled() && m_isPointerInside && m_isPointerDown; }

    // A left press selects the control (when it can receive input and an event system exists) and holds it.
    void OnPointerDown(PointerEventData& eventData) override;
    // A left release ends the hold.
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    // Forgets the pointer and selection state.
    void OnDisable() override;

private:
    bool m_Interactable = true;
    bool m_isPointerInside = false;
    bool m_isPointerDown = false;
    bool m_hasSelection = false;
};

} // namespace engine
