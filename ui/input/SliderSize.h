#pragma once
// Fits the second object of its ComplexButton's objs to the size of the first when started with `size`
// on (anchored to the left and bottom edges, no inset), and culls that second object's image.

#include "engine/core/Behaviour.h"

class SliderSize : public engine::Behaviour {
    ENGINE_TYPE(SliderSize)
public:
    bool size = false; // scene setting

    void Start() override;
    // "size".
    void LoadSettings(const engine::Settings& settings) override;
};
