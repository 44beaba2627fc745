#pragma once
// Scene-object conveniences: get-or-add and remove components, the loaded-scene test, layers on a whole
// tree, activation through a cached flag, and descendant lookups by path and by name. Main thread only.

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace VovavAzurav {

class EngineExtension {
public:
    // The object's first live component of type T, or a new one added to it. `target` must not be null.
    template <class T> static T* GetOrAddComponent(engine::GameObject* target) {
        if (T* found = target->GetComponent<T>()) return found;
        return target->AddComponent<T>();
    }
    // As above for a registered type; throws when the type is not a creatable component.
    static engine::Component* GetOrAddComponent(engine::GameObject* target, const engine::Type& type);

    // Destroys (at the end of the frame) the object's first component of type T, when it has one.
    template <class T> static void RemoveBehaviour(engine::GameObject* target) {
        if (T* found = target->GetComponent<T>()) engine::Object::Destroy(found);
    }
    // As above; a null type raises Utility::Reflection::ArgumentNullException "type".
    static void RemoveBehaviour(engine::GameObject* target, const engine::Type* type);

    // True when the object belongs to a loaded scene that has a name; false for a template and for null.
    static bool InScene(const engine::GameObject* target);
    // Gives the object and all its descendants, inactive ones included, the layer.
    static void SetLayerRecursively(engine::GameObject* target, int layer);
    // Activates or deactivates the object only when `value` differs from the cached flag, then stores it.
    // A missing or destroyed object changes nothing, not even the flag.
    static void SetActive(const engine::Ref<engine::GameObject>& target, bool value, bool& cacheValue);

    // The descendant at the relative path ("a/b", names matched exactly), or null.
    static engine::Transform* FindChild(const engine::Transform* transform, std::string_view path);
    // The first descendant named exactly `name`, depth first and pre-order, or null (also for a null transform).
    static engine::Transform* FindChildByName(const engine::Transform* transform, std::string_view name);
    // The first component of type T on the descendant at the path; null when there is no such descendant.
    template <class T> static T* FindChildComponent(const engine::Transform* transform, std::string_view path) {
        engine::Transform* child = FindChild(transform, path);
        return child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    static engine::Component* FindChildComponent(const engine::Type& type, const engine::Transform* transform,
                                                 std::string_view path);

private:
    static void Collect(engine::Transform* transform);
    static inline std::vector<engine::Transform*>
        CachedTransforms; // scratch of SetLayerRecursively; empty between calls
};

} // namespace VovavAzurav
