#pragma once
// Scales a background up so that it covers a screen of another aspect ratio than the designed one: when it
// starts, the object's local scale becomes (f, f, 1) with f the larger of the two aspect ratios (width ÷
// height) divided by the smaller. An equal ratio, or a screen without size, leaves the scale alone.

#include "engine/core/Behaviour.h"

class ImageBackGroundStretch : public engine::Behaviour {
    ENGINE_TYPE(ImageBackGroundStretch)
public:
    static constexpr float kDesignedAspect = 9.0f / 16.0f; // portrait 9:16

    // The designed width ÷ height.
    float standardAspectValue = kDesignedAspect;

    void Start() override;
    // "standardAspectValue".
    void LoadSettings(const engine::Settings& settings) override;
};
