/*
 * Holds weak references to its member toggles and enforces the rule about how many may be on.
 * Toggle::Set calls CanTurnOff and NotifyToggleOn, and the latter calls Set on the other members,
 * so control passes back and forth between the two classes.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Toggle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::ToggleGroup, "engine.ToggleGroup", engine::Behaviour)

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> live;
    for (const Ref<Toggle>& t : m_Toggles) {
        if (Toggle* toggle = t.Get()) live.push_back(toggle);
    }
    return live;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle == nullptr) return;
    // Dead references are dropped here, so the list does not grow as toggles are destroyed.
    std::erase_if(m_Toggles, [](const Ref<Toggle>& t) { return t == nullptr; });
    for (const Ref<Toggle>& t : m_Toggles) {
        if (t.Get() == toggle) return;
    }
    m_Toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(m_Toggles, [toggle](const Ref<Toggle>& t) { return t == nullptr || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Toggles() returns a new list, so a listener that joins or leaves the group does not disturb
    // this loop.
    for (Toggle* other : Toggles()) {
        if (other == toggle) continue;
        other->Set(false, sendCallback);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : Toggles()) {
        if (t->isOn()) on.push_back(t);
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : Toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool saved = m_AllowSwitchOff;
    // Set asks CanTurnOff, which would otherwise refuse the last toggle that is on.
    m_AllowSwitchOff = true;
    for (Toggle* t : Toggles())
        t->Set(false, sendCallback);
    m_AllowSwitchOff = saved;
}

bool ToggleGroup::CanTurnOff(const Toggle* toggle) const {
    if (m_AllowSwitchOff) return true;
    for (Toggle* t : Toggles()) {
        if (t != toggle && t->isOn()) return true;
    }
    return false;
}

void ToggleGroup::EnsureValidState() {
    if (m_AllowSwitchOff || AnyTogglesOn()) return;
    std::vector<Toggle*> members = Toggles();
    // The first member is the one that joined earliest; SetIsOn also raises its event.
    if (!members.empty()) members.front()->SetIsOn(true);
}

void ToggleGroup::LoadSettings(const Settings& settings) {
    settings.Get("m_AllowSwitchOff", m_AllowSwitchOff);
    settings.Get("m_Toggles", m_TogglePaths);
}

void ToggleGroup::Awake() {
    for (const std::string& path : m_TogglePaths) {
        Transform* t = transform()->Find(path);
        Toggle* toggle = t != nullptr ? t->gameObject()->GetComponent<Toggle>() : nullptr;
        // A bad path is logged and skipped, and the remaining paths still join.
        if (toggle == nullptr) {
            Debug::LogError("ToggleGroup: 'm_Toggles' names no toggle at '" + path + "'");
            continue;
        }
        toggle->SetGroup(this);
    }
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnEnable() {
    // The first enable comes before Start, when members may still be joining, so the default is
    // left to Start.
    if (HasStarted()) EnsureValidState();
}

} // namespace engine
