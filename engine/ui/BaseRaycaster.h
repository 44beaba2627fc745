#pragma once
// Base of the components that find what a pointer ray hits. Enabled raycasters are known to every event
// system, in the order in which they were enabled.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class Camera;

class BaseRaycaster : public Behaviour {
    ENGINE_TYPE(BaseRaycaster)
public:
    // Appends this raycaster's hits at the data's position to `results` (unsorted across raycasters).
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera the hits are seen through; null for overlay canvases.
    virtual Camera* eventCamera() const { return nullptr; }

    // The enabled raycasters, in the order in which they were enabled.
    static const std::vector<BaseRaycaster*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace engine
