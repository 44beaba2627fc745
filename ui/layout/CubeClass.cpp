/*
 * Registers the component and fills its two public fields from the settings.
 */
#include "ui/layout/CubeClass.h"

#include "engine/scene/Settings.h"

ENGINE_REGISTER_TYPE(CubeClass, "CubeClass", engine::Behaviour)

void CubeClass::LoadSettings(const engine::Settings& settings) {
    settings.Get("size", size);
    settings.Get("color", color);
}
