/*
 * Manages which material a renderer shows: a borrowed shared one, or an owned instance that takes
 * precedence over it.
 */
#include "engine/assets/Renderer.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Renderer, "engine.Renderer", engine::Component)

Renderer::Renderer(const Renderer& other) : Component(other), m_SharedMaterial(other.m_SharedMaterial) {
    // Cloned so that the two renderers do not own the same instance.
    if (other.m_MaterialInstance) m_MaterialInstance = std::make_unique<Material>(*other.m_MaterialInstance);
}

Renderer::~Renderer() = default;

void Renderer::SetSharedMaterial(Material* value) {
    m_MaterialInstance.reset();
    m_SharedMaterial = value;
}

Material* Renderer::material() const {
    if (m_MaterialInstance) return m_MaterialInstance.get();
    return m_SharedMaterial.Get();
}

Material* Renderer::InstantiateMaterial(const Material& source) {
    // Copied before the old instance goes: `source` may be that instance.
    auto copy = std::make_unique<Material>(source);
    // Destroys the previous instance, so pointers to it end here; the shared material stays set
    // behind the new one.
    m_MaterialInstance = std::move(copy);
    return m_MaterialInstance.get();
}

} // namespace engine
