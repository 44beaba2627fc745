/*
 * Decides whether a camera would draw an object, and loads its mask, depth and display from
 * settings.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Camera, "engine.Camera", engine::Behaviour)

bool Camera::Draws(const GameObject* target) const {
    // Null is ruled out here because the next line dereferences target.
    if (target == nullptr || !isActiveAndEnabled()) return false;
    return target->activeInHierarchy() && DrawsLayer(target->layer());
}

void Camera::LoadSettings(const Settings& settings) {
    settings.Get("m_CullingMask", m_CullingMask);
    settings.Get("m_Depth", m_Depth);
    settings.Get("m_TargetDisplay", m_TargetDisplay);
}

} // namespace engine
