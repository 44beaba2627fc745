#pragma once
// Base of the controls a player can use. A control answers input only while it is active and enabled,
// interactable itself and not shut off by a canvas group above it.

#include "engine/core/Behaviour.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Behaviour {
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

private:
    bool m_Interactable = true;
};

} // namespace engine
