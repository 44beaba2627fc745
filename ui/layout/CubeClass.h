#pragma once
// An editor helper: a wire cube of edge `size` in `color` at its object's position, drawn only among the
// editor's scene-view helpers. It does nothing in a running game.

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

class CubeClass : public engine::Behaviour {
    ENGINE_TYPE(CubeClass)
public:
    static constexpr float kDefaultSize = 5;
    static constexpr engine::Color kDefaultColor{0, 0, 1, 1}; // blue

    float size = kDefaultSize; // edge of the cube, world units
    engine::Color color = kDefaultColor;

    // "size", "color".
    void LoadSettings(const engine::Settings& settings) override;
};
