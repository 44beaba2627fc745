#pragma once
// Sends an event to the handlers on an object. Only active and enabled behaviours that implement the
// handler interface receive it; an exception from a handler is logged and the next handler still runs.

#include <vector>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

namespace ExecuteEvents {

namespace detail {
// The behaviours on `go` that are active and enabled and implement H, in component order.
template <class H> std::vector<Ref<Behaviour>> Handlers(const GameObject* go) {
    std::vector<Ref<Behaviour>> found;
    if (go == nullptr || go->IsDestroyed()) return found;
    for (Behaviour* b : go->GetComponents<Behaviour>()) {
        if (b->isActiveAndEnabled() && dynamic_cast<H*>(b) != nullptr) found.emplace_back(b);
    }
    return found;
}
} // namespace detail

// True when `go` has at least one live handler of H.
template <class H> bool CanHandle(const GameObject* go) { return !detail::Handlers<H>(go).empty(); }

// `go` or its nearest ancestor that can handle H; null when none does.
template <class H> GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go != nullptr ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (CanHandle<H>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

// Calls `method` on every handler of H on `target` with `data`; true when there was one.
// A handler destroyed by an earlier one is skipped.
template <class H, class D, class P> bool Execute(GameObject* target, D& data, void (H::*method)(P&)) {
    const std::vector<Ref<Behaviour>> handlers = detail::Handlers<H>(target);
    for (const Ref<Behaviour>& ref : handlers) {
        Behaviour* b = ref.Get();
        if (b == nullptr || !b->isActiveAndEnabled()) continue;
        H* handler = dynamic_cast<H*>(b);
        Player::SafeCall([&] { (handler->*method)(data); });
    }
    return !handlers.empty();
}

// Executes on the nearest of `root` and its ancestors that can handle H; returns that object, or null.
template <class H, class D, class P> GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*method)(P&)) {
    GameObject* target = GetEventHandler<H>(root);
    if (target == nullptr) return nullptr;
    Execute<H>(target, data, method);
    return target;
}

} // namespace ExecuteEvents

} // namespace engine
