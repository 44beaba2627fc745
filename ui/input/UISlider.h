#pragma once
// A slider that also reports the end of a drag: the pointer's release raises onValueChangeEnd with the
// value the slider holds then.

#include "engine/core/Event.h"
#include "engine/ui/Slider.h"

class UISlider : public engine::Slider {
    ENGINE_TYPE(UISlider)
public:
    using SliderEvent = engine::Event<float>;

    // Raised with the slider's value when the pointer is released.
    SliderEvent& onValueChangeEnd() { return m_OnValueChangeEnd; }
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    SliderEvent m_OnValueChangeEnd;
};
