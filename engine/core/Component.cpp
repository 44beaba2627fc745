/*
 * Links components and behaviours to the owning object and the Player. Destroying an attached
 * component goes through the Player, which is also told when a live behaviour is switched on or
 * off.
 */
#include "engine/core/Component.h"

#include "engine/app/Player.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Component, "engine.Component", engine::Object)
ENGINE_REGISTER_TYPE(engine::Behaviour, "engine.Behaviour", engine::Component)

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

// Returns a reference, so the unattached case needs a string that outlives the call.
const std::string& Component::ObjectName() const {
    static const std::string empty;
    return m_gameObject ? m_gameObject->Name() : empty;
}

std::string Component::ToString() const {
    return (m_gameObject ? m_gameObject->Name() : Name()) + " (" + GetType().FullName() + ")";
}

// An attached component is queued once; the flag also hides it from GameObject's lookups and
// cloning while it waits.
void Component::RequestDestroy() {
    if (m_gameObject == nullptr) {
        DestroyNow();
        return;
    }
    if (m_destroyQueued) return;
    m_destroyQueued = true;
    Player::Instance().QueueDestroy(this);
}

// Without an owner the component is only marked here, not freed.
void Component::DestroyNow() {
    if (m_gameObject == nullptr) {
        MarkDestroyed();
        return;
    }
    Player::Instance().DestroyComponentNow(this);
}

void Behaviour::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    // In a template only the flag changes, as no callbacks run there.
    if (gameObject() != nullptr && gameObject()->IsLive()) Player::Instance().OnBehaviourEnabledChanged(this);
}

Behaviour::~Behaviour() {
    // A behaviour freed without its destroy callbacks (a child made during teardown) must not
    // stay in the frame loop's lists.
    bool registered = m_liveIndex >= 0;
    for (int index : m_listIndex)
        registered = registered || index >= 0;
    if (registered) Player::Instance().Unregister(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

} // namespace engine
