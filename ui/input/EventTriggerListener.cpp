/*
 * Forwards toolkit events to callback fields through the two Relay overloads, which pass the
 * owning object with or without the event data. Get finds or adds the listener on an object, so
 * its callers share one listener, and assigning a field replaces the callback set there before.
 */
#include "ui/input/EventTriggerListener.h"

#include "engine/core/GameObject.h"
#include "engine/ui/PointerInput.h"
#include "framework/log/Log.h"

ENGINE_REGISTER_TYPE(::EventTriggerListener, "EventTriggerListener", engine::EventTrigger)

namespace {
constexpr int kMaxTouchesForClick = 1;

// By value: a callback may replace its own field while it runs.
void Relay(EventTriggerListener::PointerDelegate cb, engine::GameObject* go, engine::PointerEventData& data) {
    // The data goes on by reference, so what a callback changes in it is seen by the code that
    // raised the event.
    if (cb) cb(go, data);
}
void Relay(EventTriggerListener::ObjectDelegate cb, engine::GameObject* go) {
    if (cb) cb(go);
}
} // namespace

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go, float, bool, float) {
    // Both tests are needed, since a non-null pointer can still name an object that is already
    // destroyed.
    if (go == nullptr || go->IsDestroyed()) {
        VovavAzurav::Log::Warning("EventTriggerListener.Get, GameObject is null!!");
        return nullptr;
    }
    if (auto* existing = go->GetComponent<EventTriggerListener>()) return existing;
    return go->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData&) {
    // The count is read when the click arrives: 0 (a mouse click) and 1 pass, 2 drops the click.
    if (engine::PointerInput::touchCount() > kMaxTouchesForClick) return;
    Relay(OnClick, gameObject());
}

void EventTriggerListener::OnPointerDown(engine::PointerEventData& d) { Relay(OnDown, gameObject(), d); }
void EventTriggerListener::OnPointerEnter(engine::PointerEventData& d) { Relay(OnEnter, gameObject(), d); }
void EventTriggerListener::OnPointerExit(engine::PointerEventData& d) { Relay(OnExit, gameObject(), d); }
void EventTriggerListener::OnPointerUp(engine::PointerEventData& d) { Relay(OnUp, gameObject(), d); }
void EventTriggerListener::OnSelect(engine::BaseEventData&) { Relay(OnSelectEvent, gameObject()); }
void EventTriggerListener::OnUpdateSelected(engine::BaseEventData&) { Relay(OnUpdateSelect, gameObject()); }
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& d) { Relay(OnDragBegin, gameObject(), d); }
void EventTriggerListener::OnDrag(engine::PointerEventData& d) { Relay(OnDragEvent, gameObject(), d); }
void EventTriggerListener::OnEndDrag(engine::PointerEventData& d) { Relay(OnDragEnd, gameObject(), d); }
void EventTriggerListener::OnDrop(engine::PointerEventData& d) { Relay(OnDropEvent, gameObject(), d); }

void EventTriggerListener::OnDestroy() {
    OnClick = nullptr;
    // An event that arrives after this finds an empty field and ends at Relay's test.
    OnDown = OnExit = OnUp = OnDragBegin = OnDragEvent = OnDragEnd = OnEnter = OnDropEvent = nullptr;
    OnSelectEvent = OnUpdateSelect = nullptr;
}
