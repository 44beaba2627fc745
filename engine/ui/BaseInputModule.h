#pragma once
// Base of the input modules: turns input into events for the event system on the same object. The event
// system calls Process once per frame on its first active and enabled module that is supported.

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem;

class BaseInputModule : public Behaviour {
    ENGINE_TYPE(BaseInputModule)
public:
    // Reads the frame's input and sends its events.
    virtual void Process() = 0;
    // Whether the module can run on this device; unsupported modules are skipped.
    virtual bool IsModuleSupported() const { return true; }
    // Called when the module takes over from another (or is first used), and when it is replaced.
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    // Whether the pointer is over an object that got its enter event.
    virtual bool IsPointerOverGameObject(int pointerId) const { return (void)pointerId, false; }

    // The event system on this object; null when there is none.
    EventSystem* eventSystem() const;

    // The first hit of a sorted list, or an empty result.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // The nearest object that is `a` or an ancestor of it and also `b` or an ancestor of `b`; null if none.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

protected:
    // Sends exit to the objects the pointer left and enter to those it came over; objects that hold both
    // the old and the new target get neither.
    void HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget);
};

} // namespace engine
