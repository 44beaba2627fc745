#pragma once
// A component with the engine's lifecycle callbacks. Every object of a loaded
// scene wakes before any starts; a behaviour added later wakes at once (when its
// object is active) and starts before its first update.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Collision2D;
class Collider2D;

enum BehaviourCallback : uint32_t {
    kCallbackUpdate = 1u << 0,
    kCallbackLateUpdate = 1u << 1,
    kCallbackFixedUpdate = 1u << 2,
    kCallbackOnGUI = 1u << 3,
};

class Behaviour : public Component {
    ENGINE_TYPE(Behaviour)
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), m_enabled(other.m_enabled) {}
    ~Behaviour() override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return m_started; }
    bool HasAwoken() const { return m_awoken; }

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }
    virtual void OnCollisionEnter2D(Collision2D* collision) { (void)collision; }
    virtual void OnCollisionExit2D(Collision2D* collision) { (void)collision; }

    // Which per-frame callbacks a type overrides; the frame loop calls only those.
    template <class C> static constexpr uint32_t ComputeCallbackMask() {
        uint32_t mask = 0;
        if (!std::is_same_v<decltype(&C::Update), void (Behaviour::*)()>) mask |= kCallbackUpdate;
        if (!std::is_same_v<decltype(&C::LateUpdate), void (Behaviour::*)()>) mask |= kCallbackLateUpdate;
        if (!std::is_same_v<decltype(&C::FixedUpdate), void (Behaviour::*)()>) mask |= kCallbackFixedUpdate;
        if (!std::is_same_v<decltype(&C::OnGUI), void (Behaviour::*)()>) mask |= kCallbackOnGUI;
        return mask;
    }

private:
    friend class Player;
    friend class GameObject;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_started = false;
    bool m_startQueued = false;
    int m_listIndex[4] = {-1, -1, -1, -1}; // positions in the frame loop's callback lists
    int m_liveIndex = -1;                  // position in the list of awoken behaviours
};

} // namespace engine
