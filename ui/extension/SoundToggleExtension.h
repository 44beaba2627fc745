#pragma once
// Plays a button sound through AudioMgr. When the object has an engine::Toggle, every change of it plays
// the sound; PlaySound can also be called directly.
//
// Scene settings: "buttonType" (integer): 1 plays the close sound, any other value the click sound.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Toggle;
}

class SoundToggleExtension : public engine::Behaviour {
    ENGINE_TYPE(SoundToggleExtension)
public:
    int32_t buttonType = 0;

    void LoadSettings(const engine::Settings& settings) override;
    // Listens to the object's toggle, when it has one.
    void Awake() override;
    void OnDestroy() override;

    // AudioMgr::PlayBtnSoundByType(buttonType).
    void PlaySound();

private:
    engine::Ref<engine::Toggle> m_toggle;
    engine::EventHandle m_listener = 0;
};
