/*
 * Flips an on/off state from clicks, submits or code and keeps it in step with an optional group.
 * Every change through the setters goes through Set, which asks the group before turning off and
 * tells it after turning on.
 */
#include "engine/ui/Toggle.h"

#include "engine/app/Player.h"
#include "engine/scene/Settings.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Toggle, "engine.Toggle", engine::Selectable, engine::IPointerClickHandler,
                     engine::ISubmitHandler)

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

ToggleGroup* Toggle::group() const { return m_Group.Get(); }

void Toggle::SetGroup(ToggleGroup* value) {
    // Leaves the old group first, so the toggle is not a member of two groups.
    if (ToggleGroup* old = m_Group.Get(); old != nullptr && old != value) old->UnregisterToggle(this);
    m_Group.Reset(value);
    if (value == nullptr) return;
    value->RegisterToggle(this);
    if (m_IsOn && isActiveAndEnabled()) value->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool notify) {
    if (m_IsOn == value) return;
    ToggleGroup* g = m_Group.Get();
    // The group keeps its last toggle on unless it allows none.
    if (!value && g != nullptr && isActiveAndEnabled() && !g->CanTurnOff(this)) return;
    // Stored before the group is told: turning the others off asks CanTurnOff, which must already
    // find this toggle on or it would refuse.
    m_IsOn = value;
    if (value && g != nullptr && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify) Player::SafeCall([this, value] { m_OnValueChanged.Invoke(value); });
}

void Toggle::InternalToggle() {
    if (!CanReceiveInput()) return;
    SetIsOn(!m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::LoadSettings(const Settings& settings) {
    Selectable::LoadSettings(settings);
    // Written directly, with no event or group check; OnEnable tells the group later.
    settings.Get("m_IsOn", m_IsOn);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_Group.Get()) {
        g->RegisterToggle(this);
        if (m_IsOn) g->NotifyToggleOn(this);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    // m_Group is kept, so OnEnable can join the same group again.
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

} // namespace engine
