/*
 * Adds shortcuts for components, layers, active state and child lookup on scene objects. The
 * lookups report a missing child or component as null, and FindChildComponent builds on FindChild.
 * Changing layers first gathers a whole subtree into the shared CachedTransforms list, then walks
 * that list.
 */
#include "framework/utility/EngineExtension.h"

#include "engine/scene/Scene.h"
#include "framework/utility/UtilityReflection.h"

namespace VovavAzurav {

engine::Component* EngineExtension::GetOrAddComponent(engine::GameObject* target, const engine::Type& type) {
    if (engine::Component* found = target->GetComponent(type)) return found;
    return target->AddComponent(type);
}

void EngineExtension::RemoveBehaviour(engine::GameObject* target, const engine::Type* type) {
    // Checked before the target is used; a target without such a component is left as it is.
    if (type == nullptr) throw Utility::Reflection::ArgumentNullException("type");
    if (engine::Component* found = target->GetComponent(*type)) engine::Object::Destroy(found);
}

bool EngineExtension::InScene(const engine::GameObject* target) {
    return target != nullptr && target->scene() != nullptr && !target->scene()->Name().empty();
}

// Appends the parent before its children and does not clear the list, so the caller must start
// with it empty and empty it afterwards.
void EngineExtension::Collect(engine::Transform* transform) {
    CachedTransforms.push_back(transform);
    for (const auto& child : transform->Children())
        Collect(child->transform());
}

void EngineExtension::SetLayerRecursively(engine::GameObject* target, int layer) {
    Collect(target->transform());
    for (engine::Transform* t : CachedTransforms)
        t->gameObject()->SetLayer(layer);
    CachedTransforms.clear();
}

// Compares with the caller's cacheValue, not the object's real state, so the two must agree
// beforehand: with both values false, SetActive is not called even on an active object. A null
// target leaves cacheValue unchanged.
void EngineExtension::SetActive(const engine::Ref<engine::GameObject>& target, bool value, bool& cacheValue) {
    engine::GameObject* go = target.Get();
    if (go == nullptr || value == cacheValue) return;
    cacheValue = value;
    go->SetActive(value);
}

engine::Transform* EngineExtension::FindChild(const engine::Transform* transform, std::string_view path) {
    if (transform == nullptr) return nullptr;
    engine::Transform* found = transform->Find(path);
    return found != nullptr && !found->IsDestroyed() ? found : nullptr;
}

// Searches depth first and does not test the starting transform itself. With children A and X,
// where A also has a child X, the one under A is returned because A's subtree is finished before
// the next sibling.
engine::Transform* EngineExtension::FindChildByName(const engine::Transform* transform, std::string_view name) {
    if (transform == nullptr) return nullptr;
    // The count is read again after each child: a lookup never changes the tree, but stays safe if it did.
    for (int i = 0; i < transform->childCount(); ++i) {
        engine::Transform* child = transform->GetChild(i);
        if (child == nullptr) continue;
        if (child->gameObject()->Name() == name) return child;
        if (engine::Transform* deeper = FindChildByName(child, name)) return deeper;
    }
    return nullptr;
}

engine::Component* EngineExtension::FindChildComponent(const engine::Type& type, const engine::Transform* transform,
                                                       std::string_view path) {
    engine::Transform* child = FindChild(transform, path);
    return child != nullptr ? child->gameObject()->GetComponent(type) : nullptr;
}

} // namespace VovavAzurav
