#pragma once
// A part of a game object. Components are owned by their game object.

#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Settings;

class Component : public Object {
    ENGINE_TYPE(Component)
public:
    Component() = default;
    // A copy belongs to no object until its clone is attached.
    Component(const Component& other) : Object(other) {}

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    // The component's object name (components share their object's name).
    const std::string& ObjectName() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Reads the component's own fields from its scene or template settings.
    virtual void LoadSettings(const Settings& settings) { (void)settings; }

    std::string ToString() const override;

protected:
    void RequestDestroy() override;
    void DestroyNow() override;

    // Engine-internal hooks for components that are not behaviours.
    virtual void OnAttached() {}
    virtual void OnLiveAwake() {}         // once, when the object is first active in a loaded scene
    virtual void OnLiveDestroy() {}       // before the component is freed, if OnLiveAwake ran
    virtual void OnActiveChanged(bool) {} // object's active-in-hierarchy changed while live

private:
    friend class GameObject;
    friend class Transform;
    friend class Player;
    GameObject* m_gameObject = nullptr;
    bool m_liveAwoken = false;
    bool m_activeNotified = false; // the last active state the component was told of was "active"
    bool m_destroyQueued = false;
};

} // namespace engine
