/*
 * Finds the graphics of one canvas that lie under a pointer. Raycast gathers the canvas's graphics
 * in drawing order, drops those that cannot be hit, and tests the rest against their rect and then
 * against the groups and filters above them. The hits are appended topmost first, and
 * EventSystem::RaycastAll merges them with those of other raycasters.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::GraphicRaycaster, "engine.GraphicRaycaster", engine::BaseRaycaster)

namespace {

// z of the cross product (b - a) x (p - a).
float Cross(Vector3 a, Vector3 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Collects the graphics drawn by `canvas` below `t`, in drawing order (pre-order, children in sibling order).
void CollectGraphics(const Transform* t, const Canvas* canvas, std::vector<Graphic*>& out) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (Graphic* g : go->GetComponents<Graphic>()) {
        // A graphic under a nested enabled canvas reports that canvas instead, so it is left to a
        // raycaster there.
        if (g->canvas() == canvas) out.push_back(g);
    }
    for (const auto& child : t->Children())
        CollectGraphics(child->transform(), canvas, out);
}

} // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

bool GraphicRaycaster::RectContainsScreenPoint(const Graphic& graphic, Vector2 p) {
    const RectTransform* rt = graphic.rectTransform();
    if (rt == nullptr) return false;
    Vector3 c[RectTransform::CornerCount];
    rt->GetWorldCorners(c);
    // Inside a convex quad when the point lies on the same side of all four edges (either winding: a
    // negative scale mirrors the corners).
    const float e0 = Cross(c[0], c[1], p), e1 = Cross(c[1], c[2], p), e2 = Cross(c[2], c[3], p),
                e3 = Cross(c[3], c[0], p);
    // With corners (0,0), (0,10), (10,10), (10,0), the point (5,5) gives -50 four times and is
    // inside, while (15,5) gives -150, -50, 50, -50 and is outside. A point on an edge gives 0
    // there and counts as inside.
    const bool allNonNegative = e0 >= 0 && e1 >= 0 && e2 >= 0 && e3 >= 0;
    const bool allNonPositive = e0 <= 0 && e1 <= 0 && e2 <= 0 && e3 <= 0;
    // A flat rect gives four zeros for points on its line, which would pass both tests.
    const Rect r = rt->rect();
    if (r.width == 0 || r.height == 0) return false; // a degenerate rect covers nothing
    return allNonNegative || allNonPositive;
}

bool GraphicRaycaster::PassesFilters(const Graphic& graphic, Vector2 screenPoint, Camera* eventCamera) {
    // Cleared by a group that ignores its parents: groups above it no longer count, while raycast
    // filters still do.
    bool groupsApply = true;
    for (const Transform* t = graphic.transform(); t != nullptr; t = t->parent()) {
        const GameObject* go = t->gameObject();
        bool stopAfterThis = false;
        for (const auto& owned : go->Components()) {
            Component* component = owned.get();
            if (component->IsDestroyed()) continue;
            // A canvas with its own sorting ends the walk, but only after the remaining components
            // of its object are checked.
            if (auto* c = dynamic_cast<Canvas*>(component); c != nullptr && c->enabled() && c->overrideSorting())
                stopAfterThis = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(component); group != nullptr && group->enabled()) {
                if (groupsApply && !group->blocksRaycasts()) return false;
                if (group->ignoreParentGroups()) groupsApply = false;
            }
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component);
            if (filter == nullptr) continue;
            // A filter that is not a Behaviour has no enabled state to test, so it is asked
            // regardless.
            if (auto* b = dynamic_cast<Behaviour*>(component); b != nullptr && !b->enabled()) continue;
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        if (stopAfterThis) break;
    }
    return true;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (c == nullptr || !c->isActiveAndEnabled()) return;
    std::vector<Graphic*> graphics;
    CollectGraphics(transform(), c, graphics);

    const Vector2 point = eventData.position;
    std::vector<RaycastResult> hits;
    // Depth is the index in the full list, skipped graphics included: if the middle one of three
    // is culled, the hits have depths 2 and 0.
    for (size_t depth = 0; depth < graphics.size(); ++depth) {
        Graphic* g = graphics[depth];
        if (!g->isActiveAndEnabled() || !g->raycastTarget() || g->cull()) continue;
        if (!RectContainsScreenPoint(*g, point)) continue;
        if (!PassesFilters(*g, point, eventCamera())) continue;
        RaycastResult hit;
        hit.gameObject.Reset(g->gameObject());
        hit.graphic.Reset(g);
        hit.module = this;
        hit.sortingOrder = c->renderOrder();
        hit.depth = static_cast<int>(depth);
        hit.screenPosition = point;
        hits.push_back(hit);
    }
    // Only this raycaster's hits are sorted; those already in the results keep their places.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    results.insert(results.end(), hits.begin(), hits.end());
}

} // namespace engine
