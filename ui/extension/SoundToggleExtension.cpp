/*
 * Ties a toggle's change event to AudioMgr: Awake subscribes and OnDestroy unsubscribes with the
 * stored handle.
 */
#include "ui/extension/SoundToggleExtension.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Toggle.h"
#include "ui/extension/AudioMgr.h"

ENGINE_REGISTER_TYPE(SoundToggleExtension, "SoundToggleExtension", engine::Behaviour)

void SoundToggleExtension::LoadSettings(const engine::Settings& settings) { settings.Get("buttonType", buttonType); }

void SoundToggleExtension::Awake() {
    auto* toggle = GetComponent<engine::Toggle>();
    if (toggle == nullptr) return;
    m_toggle.Reset(toggle);
    // The new value is ignored, so switching on and switching off sound alike. The lambda holds a
    // raw `this`, hence the removal in OnDestroy.
    m_listener = toggle->onValueChanged().Add([this](bool) { PlaySound(); });
}

void SoundToggleExtension::OnDestroy() {
    if (engine::Toggle* toggle = m_toggle.Get()) toggle->onValueChanged().Remove(m_listener);
    m_listener = 0;
}

void SoundToggleExtension::PlaySound() { AudioMgr::PlayBtnSoundByType(buttonType); }
