/*
 * Tracks which objects a pointer is over and turns a change of target into exit and enter events.
 * The pointer data carries the state between calls: `pointerEnter` is the current target and
 * `hovered` lists the objects that were entered. The common root of the old and new targets bounds
 * both walks up the hierarchy.
 */
#include "engine/ui/BaseInputModule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::BaseInputModule, "engine.BaseInputModule", engine::Behaviour)

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates) {
        if (r.isValid()) return r;
    }
    return RaycastResult{};
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    // Walks up from `a` and compares each step with the whole chain of `b`, so the first match is
    // the deepest shared object.
    for (Transform* ta = a->transform(); ta != nullptr; ta = ta->parent()) {
        for (Transform* tb = b->transform(); tb != nullptr; tb = tb->parent()) {
            if (ta == tb) return ta->gameObject();
        }
    }
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
    GameObject* oldEnter = data.pointerEnter.Get();
    if (newEnterTarget == nullptr || oldEnter == nullptr) {
        // Everything hovered is left (also objects entered before the old target was destroyed).
        const std::vector<Ref<GameObject>> hovered = std::move(data.hovered);
        // The list is taken out before the handlers run, so they find `hovered` empty and cannot
        // change the one being walked.
        data.hovered.clear();
        for (const Ref<GameObject>& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        if (newEnterTarget == nullptr) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnterTarget && newEnterTarget != nullptr) return;

    // Moving from A/B/C to A/B/D gives the root B: C exits, D enters, and A and B get nothing.
    // With no old target the root is null, so the enter walk runs to the top.
    GameObject* commonRoot = FindCommonRoot(data.pointerEnter.Get(), newEnterTarget);
    if (GameObject* old = data.pointerEnter.Get()) {
        for (Transform* t = old->transform(); t != nullptr; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (go == commonRoot) break;
            ExecuteEvents::Execute<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
            // Drops the object just left and also entries whose object no longer exists.
            std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return h.Get() == go || h == nullptr; });
        }
    }
    data.pointerEnter.Reset(newEnterTarget);
    for (Transform* t = newEnterTarget->transform(); t != nullptr; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == commonRoot) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(go, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(go);
    }
}

} // namespace engine
