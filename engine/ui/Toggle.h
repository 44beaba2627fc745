#pragma once
// An on/off control. A click or a submit flips it; in a group, it cannot be turned off when the group
// forbids having none on, and turning it on turns the group's other toggles off.

#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENGINE_TYPE(Toggle)
public:
    // Whether the toggle is on.
    bool isOn() const { return m_IsOn; }
    // Sets the state; raises onValueChanged with it when it changed (a group may refuse turning it off).
    void SetIsOn(bool value);
    // Sets the state without raising onValueChanged (the group still turns the others off).
    void SetIsOnWithoutNotify(bool value);

    // The group this toggle belongs to; null when it stands alone.
    ToggleGroup* group() const;
    // Joins `value` (null leaves the group it was in); joining while on turns the group's others off.
    void SetGroup(ToggleGroup* value);

    // Raised with the new state after each change; a copy of the toggle starts without listeners.
    Event<bool>& onValueChanged() { return m_OnValueChanged; }

    // A left click flips the toggle when it can receive input.
    void OnPointerClick(PointerEventData& eventData) override;
    // A submit flips the toggle when it can receive input.
    void OnSubmit(BaseEventData& eventData) override;

    // "m_IsOn", "m_Interactable". The group is wired by the scene (SetGroup) or by ToggleGroup's settings.
    void LoadSettings(const Settings& settings) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void InternalToggle();

    bool m_IsOn = false;
    Ref<ToggleGroup> m_Group;
    Event<bool> m_OnValueChanged;
};

} // namespace engine
