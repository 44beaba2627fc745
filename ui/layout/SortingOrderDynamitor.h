#pragma once
// Draws lower objects over higher ones: after all frame updates, every frame, the sorting order of the mesh
// renderer on its object becomes -(the object's world y) truncated toward zero.

#include "engine/assets/MeshRenderer.h"
#include "engine/core/Behaviour.h"

class SortingOrderDynamitor : public engine::Behaviour {
    ENGINE_TYPE(SortingOrderDynamitor)
public:
    // The mesh renderer of this object, taken when it starts; null before, or when there is none.
    engine::Ref<engine::MeshRenderer> mr;

    // -(worldY) truncated toward zero, limited to the int range; 0 for a value that is not a number.
    static int SortingOrderFor(float worldY);
    // The order worked out by the last late update (0 before the first).
    int sortingOrder() const { return m_SortingOrder; }

    void Start() override;
    void LateUpdate() override;

private:
    int m_SortingOrder = 0;
};
