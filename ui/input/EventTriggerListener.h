#pragma once
// Relays the events of its object to callbacks, each with the listener's own object first. A click counts
// only while at most one finger touches the screen. Callbacks are empty at creation and forgotten when the
// object is destroyed.

#include <functional>

#include "engine/ui/EventTrigger.h"

class EventTriggerListener : public engine::EventTrigger {
    ENGINE_TYPE(EventTriggerListener)
public:
    using ObjectDelegate = std::function<void(engine::GameObject*)>;
    using PointerDelegate = std::function<void(engine::GameObject*, engine::PointerEventData&)>;

    ObjectDelegate OnClick;
    PointerDelegate OnDown;
    PointerDelegate OnExit;
    PointerDelegate OnUp;
    ObjectDelegate OnSelectEvent;
    ObjectDelegate OnUpdateSelect;
    PointerDelegate OnDragBegin;
    PointerDelegate OnDragEvent;
    PointerDelegate OnDragEnd;
    PointerDelegate OnEnter;
    PointerDelegate OnDropEvent;

    EventTriggerListener() = default;
    // A copy starts with no callbacks.
    EventTriggerListener(const EventTriggerListener& other) : engine::EventTrigger(other) {}

    // The object's listener, added when missing. A null object logs the warning
    // "EventTriggerListener.Get, GameObject is null!!" and gives null. The last three arguments have no effect.
    static EventTriggerListener* Get(engine::GameObject* go, float time = -1, bool play_ani = true, float scale = 1);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnUpdateSelected(engine::BaseEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
    // Forgets every callback (they may hold script functions).
    void OnDestroy() override;
};
