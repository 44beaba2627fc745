#pragma once
// A renderer that draws its object's mesh with its material. Headless: it holds the material only.

#include "engine/assets/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
    ENGINE_TYPE(MeshRenderer)
};

} // namespace engine
