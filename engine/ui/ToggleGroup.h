#pragma once
// Keeps at most one of its toggles on. With allowSwitchOff off, the toggle that is on cannot be turned off
// by the player (a click on it keeps it on); with it on, all may be off.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
    ENGINE_TYPE(ToggleGroup)
public:
    // Whether every toggle of the group may be off.
    bool allowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    // The member toggles (live ones only), in the order they joined.
    std::vector<Toggle*> Toggles() const;
    // Adds `toggle` when it is not a member yet (the toggle's own group is not changed; use Toggle::SetGroup).
    void RegisterToggle(Toggle* toggle);
    // Removes `toggle` when it is a member.
    void UnregisterToggle(Toggle* toggle);
    // Turns every member other than `toggle` off, notifying or not.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    // Whether a member is on.
    bool AnyTogglesOn() const;
    // The members that are on.
    std::vector<Toggle*> ActiveToggles() const;
    // The first member that is on; null when none is.
    Toggle* GetFirstActiveToggle() const;
    // Turns every member off, also without allowSwitchOff (a scripted reset, not a player action).
    void SetAllTogglesOff(bool sendCallback = true);
    // Whether the group would let `toggle` be turned off now (allowSwitchOff, or another member is on).
    bool CanTurnOff(const Toggle* toggle) const;

    // Without allowSwitchOff, turns the first member on when none is, once the scene has started.
    void EnsureValidState();

    // "m_AllowSwitchOff", "m_Toggles" (paths of toggle objects relative to this object; each joins the
    // group when this object wakes).
    void LoadSettings(const Settings& settings) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> m_Toggles;
    std::vector<std::string> m_TogglePaths;
};

} // namespace engine
