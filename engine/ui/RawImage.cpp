/*
 * Registers the raw image type and loads its texture name; the UV rectangle is not read from
 * settings.
 */
#include "engine/ui/RawImage.h"

#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::RawImage, "engine.RawImage", engine::Graphic)

void RawImage::LoadSettings(const Settings& settings) {
    Graphic::LoadSettings(settings);
    settings.Get("m_Texture", m_Texture);
}

} // namespace engine
