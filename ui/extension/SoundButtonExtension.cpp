/*
 * Ties a button's click event to AudioMgr: Awake subscribes, OnDestroy unsubscribes, and PlaySound
 * reads buttonType at each call.
 */
#include "ui/extension/SoundButtonExtension.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Button.h"
#include "ui/extension/AudioMgr.h"

ENGINE_REGISTER_TYPE(SoundButtonExtension, "SoundButtonExtension", engine::Behaviour)

void SoundButtonExtension::LoadSettings(const engine::Settings& settings) { settings.Get("buttonType", buttonType); }

void SoundButtonExtension::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (button == nullptr) return;
    m_button.Reset(button);
    // The lambda holds a raw `this`, so the handle must be kept for OnDestroy to remove the
    // listener.
    m_listener = button->onClick().Add([this] { PlaySound(); });
}

void SoundButtonExtension::OnDestroy() {
    if (engine::Button* button = m_button.Get()) button->onClick().Remove(m_listener);
    m_listener = 0;
}

void SoundButtonExtension::PlaySound() { AudioMgr::PlayBtnSoundByType(buttonType); }
