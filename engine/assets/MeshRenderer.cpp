/*
 * Registers the mesh renderer type with engine::Renderer as its base.
 */
#include "engine/assets/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::MeshRenderer, "engine.MeshRenderer", engine::Renderer)

} // namespace engine
