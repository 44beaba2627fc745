/*
 * Start looks the renderer up once, and LateUpdate then gives it an order from the object's
 * current world y.
 */
#include "ui/layout/SortingOrderDynamitor.h"

#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"

ENGINE_REGISTER_TYPE(SortingOrderDynamitor, "SortingOrderDynamitor", engine::Behaviour)

int SortingOrderDynamitor::SortingOrderFor(float worldY) {
    if (std::isnan(worldY)) return 0;
    // A y of -3.7 gives 3 and 2.5 gives -2. A double holds both int limits exactly, which a float
    // cannot.
    const double order = std::trunc(-static_cast<double>(worldY));
    if (order >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (order <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(order);
}

void SortingOrderDynamitor::Start() { mr = GetComponent<engine::MeshRenderer>(); }

void SortingOrderDynamitor::LateUpdate() {
    engine::MeshRenderer* renderer = mr.Get();
    if (renderer == nullptr) return;
    m_SortingOrder = SortingOrderFor(transform()->position().y);
    renderer->SetSortingOrder(m_SortingOrder);
}
