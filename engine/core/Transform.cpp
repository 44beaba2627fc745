/*
 * Maintains the object tree and derives world placement from it. Each transform owns its
 * children's game objects and keeps a plain pointer back to its parent, while a scene holds the
 * root objects. Reparenting therefore moves the owning pointer from one list to another and must
 * keep the parent link in step. World values are not cached: they are worked out through the chain
 * of parents on each call, so a changed local value shows in the descendants at once.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Transform, "engine.Transform", engine::Component)

Transform::Transform(const Transform& other)
    : Component(other), m_localPosition(other.m_localPosition), m_localRotation(other.m_localRotation),
      m_localScale(other.m_localScale) {}

Transform::~Transform() {
    // Children go before their parent's other components are gone.
    while (!m_children.empty()) {
        // The child leaves the list before it is destroyed, so code run by its destruction no
        // longer finds it among the children.
        std::unique_ptr<GameObject> child = std::move(m_children.back());
        m_children.pop_back();
        child.reset();
    }
}

// Hands ownership to the caller and clears the parent link, or returns null when the object is not
// a direct child. The scene is left as it was, for the caller to update.
std::unique_ptr<GameObject> Transform::TakeChild(GameObject* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_children.erase(it);
    owned->transform()->m_parent = nullptr;
    return owned;
}

void Transform::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    child->transform()->m_parent = this;
    // The default index of -1, like one past the end, appends.
    if (index < 0 || index > static_cast<int>(m_children.size())) {
        m_children.push_back(std::move(child));
    } else {
        m_children.insert(m_children.begin() + index, std::move(child));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (go == nullptr) throw std::logic_error("SetParent: the transform belongs to no object");
    // Setting the current parent again changes nothing, not even the order among siblings.
    if (parent == m_parent) return;
    // A cycle would make an object own itself, and walks up the parents would never end.
    if (parent != nullptr && (parent == this || parent->IsChildOf(this))) {
        Debug::LogError("SetParent: an object cannot become a child of itself or of one of its descendants.");
        return;
    }
    if (parent == nullptr && go->scene() == nullptr) {
        throw std::logic_error("SetParent: '" + go->Name() + "' is part of a template; use Instantiate");
    }
    if (parent != nullptr && go->IsLive() && !parent->gameObject()->IsLive()) {
        throw std::logic_error("SetParent: '" + go->Name() + "' is in a scene and cannot move into a template");
    }
    // An object that comes out of a template into a scene was never active there, so it wakes like a new one.
    const bool wasActive = go->IsLive() && go->activeInHierarchy();
    // Read the world pose before detaching: TakeChild clears m_parent, after which these calls
    // would return the local values.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();

    std::unique_ptr<GameObject> owned;
    Scene* oldScene = go->scene();
    if (m_parent != nullptr) {
        owned = m_parent->TakeChild(go);
    } else if (oldScene != nullptr) {
        owned = oldScene->TakeRoot(go);
    }
    if (!owned) throw std::logic_error("SetParent: '" + go->Name() + "' is a template; use Instantiate");

    Scene* newScene = nullptr;
    if (parent != nullptr) {
        newScene = parent->gameObject()->scene();
        parent->AdoptChild(std::move(owned));
    } else {
        newScene = oldScene;
        // oldScene cannot be null here, since a null parent without a scene has already thrown
        // above.
        oldScene->AddRoot(std::move(owned));
    }
    if (newScene != oldScene) go->SetSceneRecursive(newScene);

    // Solves for the local pose that gives the old world pose under the new parent. With an
    // unrotated root parent at x = 10 and scale 2, world x = 14 becomes local x = (14 - 10) / 2 =
    // 2. The local scale is not adjusted, so the world size can still change. When the flag is
    // false, the local values stay and the object may jump.
    if (worldPositionStays) {
        m_localRotation = parent ? parent->rotation().Inverse() * worldRotation : worldRotation;
        m_localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    }
    // Comes last, so that the player sees the final parent, scene and pose.
    if (go->IsLive()) Player::Instance().OnActiveChanged(go, wasActive);
}

GameObject* Transform::AddChild(std::unique_ptr<GameObject> child) {
    if (!child) return nullptr;
    return GameObject::Place(std::move(child), this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent != nullptr)
        t = t->m_parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[index]->transform();
}

int Transform::GetSiblingIndex() const {
    const GameObject* go = gameObject();
    if (go == nullptr) return 0;
    if (m_parent != nullptr) {
        const auto& siblings = m_parent->m_children;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == go) return static_cast<int>(i);
        }
    } else if (go->scene() != nullptr) {
        const auto& roots = go->scene()->Roots();
        for (size_t i = 0; i < roots.size(); ++i) {
            if (roots[i].get() == go) return static_cast<int>(i);
        }
    }
    // Zero also stands for an object found in no list, so it does not prove first place.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (go == nullptr) return;
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (m_parent != nullptr) {
        list = &m_parent->m_children;
    } else if (go->scene() != nullptr) {
        list = &go->scene()->m_roots;
    }
    if (list == nullptr) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& c) { return c.get() == go; });
    if (it == list->end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    // The clamp runs after the erase, when the list is one shorter, so its size is the last valid
    // slot. Moving A to 2 in A, B, C leaves B, C and then gives B, C, A; an index of 9 is cut to 2
    // with the same result. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// A transform counts as a child of itself, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == ancestor) return true;
    }
    return false;
}

Transform* Transform::FindChild(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->Name() == name) return child->transform();
    }
    return nullptr;
}

// Resolves one segment per pass: "a/b" looks up "a", then "b" below it, and a failed segment ends
// the loop with null. The first child with a matching name is taken without backtracking, so "a/b"
// fails if only a second "a" holds a "b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current != nullptr) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        current = current->FindChild(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

std::string Transform::GetPath() const {
    std::string path = gameObject() ? gameObject()->Name() : std::string();
    for (const Transform* t = m_parent; t != nullptr; t = t->m_parent)
        path = t->gameObject()->Name() + "/" + path;
    return path;
}

// The parent's rotation stands on the left because the local one applies first.
Quaternion Transform::rotation() const { return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation; }

Vector3 Transform::lossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

// Applies scale, then rotation, then offset, and passes the result up to the parent.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = m_localRotation * Vector3::Scale(local, m_localScale) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The parents' transforms are undone first, then this one's steps in reverse order: offset,
    // rotation, scale.
    const Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    const Vector3 unrotated = m_localRotation.Inverse() * (inParent - m_localPosition);
    // An axis scaled to zero has lost its coordinate, so it yields 0 instead of dividing by zero.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
            safeDiv(unrotated.z, m_localScale.z)};
}

Vector3 Transform::position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

void Transform::SetPosition(Vector3 world) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

void Transform::LoadSettings(const Settings& settings) {
    settings.Get("localPosition", m_localPosition);
    settings.Get("localScale", m_localScale);
    Vector3 euler;
    // Without this check, a missing key would still overwrite the current rotation.
    if (settings.Has("localEulerAngles")) {
        settings.Get("localEulerAngles", euler);
        m_localRotation = Quaternion::Euler(euler.x, euler.y, euler.z);
    }
}

} // namespace engine
