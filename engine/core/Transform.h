#pragma once
// Position in the object tree: parent, ordered children and local placement.
// A transform owns its children's game objects.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform : public Component {
    ENGINE_TYPE(Transform)
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Transform* parent() const { return m_parent; }
    // Moves this object under `parent` (null: to the root of its scene), as the last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    // Takes ownership of a detached object (a new tree) as the last child; returns it.
    GameObject* AddChild(std::unique_ptr<GameObject> child);

    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const; // null when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;

    // Descendant by relative path "a/b/c" (inactive ones included); null when absent.
    Transform* Find(std::string_view path) const;
    // Direct child by name; null when absent.
    Transform* FindChild(std::string_view name) const;
    // "Root/Parent/Name".
    std::string GetPath() const;

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 value) { m_localPosition = value; }
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion value) { m_localRotation = value; }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 value) { m_localScale = value; }
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    void LoadSettings(const Settings& settings) override;

    // Iteration over direct children.
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Player;
    std::unique_ptr<GameObject> TakeChild(GameObject* child);
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);

    Transform* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
};

} // namespace engine
