/*
 * Resolves an event's selected object through its event system at call time.
 */
#include "engine/ui/EventData.h"

#include "engine/ui/EventSystem.h"

namespace engine {

GameObject* BaseEventData::selectedObject() const {
    return m_eventSystem != nullptr ? m_eventSystem->currentSelectedGameObject() : nullptr;
}

} // namespace engine
