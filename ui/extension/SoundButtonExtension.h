#pragma once
// Plays a button sound through AudioMgr. When the object has an engine::Button, every click of it plays
// the sound; PlaySound can also be called directly (scripts, other listeners).
//
// Scene settings: "buttonType" (integer): 1 plays the close sound, any other value the click sound.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

class SoundButtonExtension : public engine::Behaviour {
    ENGINE_TYPE(SoundButtonExtension)
public:
    int32_t buttonType = 0;

    void LoadSettings(const engine::Settings& settings) override;
    // Listens to the object's button, when it has one.
    void Awake() override;
    void OnDestroy() override;

    // AudioMgr::PlayBtnSoundByType(buttonType).
    void PlaySound();

private:
    engine::Ref<engine::Button> m_button;
    engine::EventHandle m_listener = 0;
};
