/*
 * Registers the sprite renderer type and reads its tint from the setting "m_Color".
 */
#include "engine/assets/SpriteRenderer.h"

#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::SpriteRenderer, "engine.SpriteRenderer", engine::Renderer)

void SpriteRenderer::LoadSettings(const Settings& settings) { settings.Get("m_Color", m_Color); }

} // namespace engine
