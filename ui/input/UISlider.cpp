/*
 * Runs the base slider's release handling first, then reads the value and passes it to the
 * listeners.
 */
#include "ui/input/UISlider.h"

#include "engine/app/Player.h"

ENGINE_REGISTER_TYPE(::UISlider, "UISlider", engine::Slider)

void UISlider::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Slider::OnPointerUp(eventData);
    const float v = value();
    engine::Player::SafeCall([this, v] { m_OnValueChangeEnd.Invoke(v); });
}
