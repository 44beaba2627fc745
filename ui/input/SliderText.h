#pragma once
// Shows a slider's value, rounded down, in a text label; bind SetSliderText to the slider's value change.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class SliderText : public engine::Behaviour {
    ENGINE_TYPE(SliderText)
public:
    engine::Ref<engine::Text> text; // scene setting

    // The label shows floor(value) as a whole number ("-3" for -2.5, "0" for -0); nothing without a label.
    // Values that are not finite are written in the invariant number form.
    void SetSliderText(float value);

    void Awake() override;
    // "text" (path of the label object below this object).
    void LoadSettings(const engine::Settings& settings) override;

private:
    std::string m_textPath;
};
