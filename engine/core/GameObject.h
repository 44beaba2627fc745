#pragma once
// A named node of the scene tree holding components. Create scene objects with
// GameObject::Create; templates (not in any scene) with GameObject::CreateDetached.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
    ENGINE_TYPE(GameObject)
public:
    explicit GameObject(std::string name = "New Game Object");
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    // A new active object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // A new object in no scene (a template); its components get no lifecycle callbacks.
    static std::unique_ptr<GameObject> CreateDetached(std::string name = "New Game Object");
    // As Create, with a RectTransform (engine/ui/RectTransform.h) in place of the plain transform.
    static GameObject* CreateWithRect(std::string name = "New Game Object", Transform* parent = nullptr);
    // As CreateDetached, with a RectTransform in place of the plain transform.
    static std::unique_ptr<GameObject> CreateDetachedWithRect(std::string name = "New Game Object");
    // First active object with this name (or "a/b" path from a root) in the loaded scenes.
    static GameObject* Find(std::string_view nameOrPath);

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }
    bool IsLive() const { return m_scene != nullptr; } // in a loaded scene

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    int layer() const { return m_layer; }
    void SetLayer(int value) { m_layer = value; }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string value) { m_tag = std::move(value); }

    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(std::make_unique<T>())); }
    // Adds a component of a registered type; throws when the type is not a creatable component.
    Component* AddComponent(const Type& type);
    Component* AddComponent(std::unique_ptr<Component> component, const Settings* settings = nullptr);

    template <class T> T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->m_destroyQueued) return t;
        }
        return nullptr;
    }
    Component* GetComponent(const Type& type) const;
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->m_destroyQueued) result.push_back(t);
        }
        return result;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    // Renames the object and its components.
    void SetName(std::string name) override;

protected:
    void RequestDestroy() override;
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Component;
    friend class Behaviour;
    friend class Scene;
    friend class Player;
    friend GameObject* Instantiate(const GameObject& original, Transform* parent);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original);
    static GameObject* Place(std::unique_ptr<GameObject> owned, Transform* parent);

    void SetSceneRecursive(Scene* scene);
    void ReplaceTransform(std::unique_ptr<Transform> transform); // before the object has children
    void RemoveComponent(Component* component); // frees it

    std::vector<std::unique_ptr<Component>> m_components; // [0] is the transform
    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    bool m_activeSelf = true;
    bool m_destroyQueued = false;
    bool m_destroying = false;
    int m_layer = 0;
    std::string m_tag = "Untagged";
};

// Deep copy of `original` with its components and children, placed under
// `parent` or at the root of the active scene.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T> T* Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(*original.gameObject(), parent);
    return copy->GetComponent<T>();
}

// ---- template definitions -------------------------------------------------

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_transform->Children()) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    if (!includeInactive && !activeInHierarchy()) return result;
    for (T* t : GetComponents<T>())
        result.push_back(t);
    for (const auto& child : m_transform->Children()) {
        for (T* t : child->GetComponentsInChildren<T>(includeInactive))
            result.push_back(t);
    }
    return result;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (Transform* t = m_transform; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>() : nullptr;
}

} // namespace engine
