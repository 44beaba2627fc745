/*
 * Turns the polled state of touches, mouse buttons and two keys into events on game objects. Each
 * frame Process refreshes the per-pointer records in m_PointerData, including the object under the
 * pointer, then handles press and release, hover and drag from them. The records carry state
 * between frames, such as the press target, the drag target and the click count. A touch record
 * lasts until the finger is released, while the mouse records stay until the module is deactivated
 * or disabled. Drag and release work on what PressCommon stored, so a press has to be handled
 * before them.
 */
#include "engine/ui/StandaloneInputModule.h"

#include <cmath>

#include "engine/app/Clock.h"
#include "engine/app/Input.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::StandaloneInputModule, "engine.StandaloneInputModule", engine::BaseInputModule)

namespace {

// Indexed by the button number given to PointerInput, so this table and kMouseInputButtons must
// keep the same order. The left button has to stay first, because its record is the one that is
// raycast and hovered.
constexpr int kMouseButtons[] = {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId,
                                 PointerEventData::kMouseMiddleId};
constexpr InputButton kMouseInputButtons[] = {InputButton::Left, InputButton::Right, InputButton::Middle};

// Setting the press target remembers the previous one, so a second press can count as a double click.
void SetPointerPress(PointerEventData& data, GameObject* go) {
    // Without this return, setting the same target twice would overwrite lastPress with the
    // current target and lose the earlier one.
    if (data.pointerPress.Get() == go) return;
    data.lastPress = data.pointerPress;
    data.pointerPress.Reset(go);
}

void UpdateRaycast(EventSystem* system, PointerEventData& data) {
    // With no event system the old hit is dropped, so later steps do not act on an object found in
    // an earlier frame.
    if (system == nullptr) {
        data.pointerCurrentRaycast.Clear();
        return;
    }
    std::vector<RaycastResult> hits;
    system->RaycastAll(data, hits);
    data.pointerCurrentRaycast = BaseInputModule::FindFirstRaycast(hits);
}

} // namespace

bool StandaloneInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold,
                                            bool useDragThreshold) {
    if (!useDragThreshold) return true;
    const Vector2 d = pressPos - currentPos;
    // Compares squares to avoid a square root, and reaching the threshold exactly is enough: a
    // move from (100, 100) to (106, 108) with threshold 10 gives 36 + 64 = 100 >= 100, so the drag
    // starts.
    return d.x * d.x + d.y * d.y >= threshold * threshold;
}

PointerEventData* StandaloneInputModule::GetPointerData(int id, bool create, bool& created) {
    created = false;
    auto it = m_PointerData.find(id);
    if (it != m_PointerData.end()) return it->second.get();
    if (!create) return nullptr;
    auto data = std::make_unique<PointerEventData>(eventSystem());
    data->pointerId = id;
    created = true;
    // The map holds each record through a unique_ptr, so the returned pointer stays valid while
    // other ids are added or removed and ends with its own entry.
    return m_PointerData.emplace(id, std::move(data)).first->second.get();
}

void StandaloneInputModule::RemovePointerData(int id) { m_PointerData.erase(id); }

PointerEventData* StandaloneInputModule::GetLastPointerEventData(int id) const {
    auto it = m_PointerData.find(id);
    return it != m_PointerData.end() ? it->second.get() : nullptr;
}

// Answers from the hover state left by the last processing. A lifted finger has no record any
// more, so its id gives false.
bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetLastPointerEventData(pointerId);
    return data != nullptr && data->pointerEnter != nullptr;
}

PointerEventData& StandaloneInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
    bool created = false;
    PointerEventData& data = *GetPointerData(touch.fingerId, true, created);
    data.Reset();
    // A finger without a record counts as pressed whatever its phase, so one first seen as Ended
    // is both pressed and released and gets its down and up in the same frame.
    pressed = created || touch.phase == TouchPhase::Began;
    released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
    if (created) data.position = touch.position;
    // Must be computed before the position is overwritten. A press reports no movement.
    data.delta = pressed ? Vector2::Zero() : touch.position - data.position;
    data.position = touch.position;
    data.button = InputButton::Left;
    // A canceled touch loses its hit, so ReleaseCommon has no object under the finger to click or
    // drop on.
    if (touch.phase == TouchPhase::Canceled)
        data.pointerCurrentRaycast.Clear();
    else
        UpdateRaycast(eventSystem(), data);
    return data;
}

void StandaloneInputModule::UpdateMousePointerEventData() {
    bool created = false;
    PointerEventData& left = *GetPointerData(PointerEventData::kMouseLeftId, true, created);
    left.Reset();
    const Vector2 pos = PointerInput::mousePosition();
    // A new record has no earlier position; starting it at the cursor makes its first delta zero.
    if (created) left.position = pos;
    left.delta = pos - left.position;
    left.position = pos;
    left.button = InputButton::Left;
    UpdateRaycast(eventSystem(), left);
    // The buttons share one cursor, so the left record's raycast serves the others too. Press and
    // drag state stays separate for each button.
    for (int i = 1; i < PointerInput::kButtonCount; ++i) {
        PointerEventData& other = *GetPointerData(kMouseButtons[i], true, created);
        other.Reset();
        other.position = left.position;
        other.delta = left.delta;
        other.pointerCurrentRaycast = left.pointerCurrentRaycast;
        other.button = kMouseInputButtons[i];
    }
}

void StandaloneInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
    EventSystem* system = eventSystem();
    if (system == nullptr) return;
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    // Only clears the selection; nothing here selects the new object. A press on something without
    // a select handler also ends up here when an object is selected.
    if (selectHandler != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr, &data);
}

void StandaloneInputModule::PressCommon(PointerEventData& data, GameObject* currentOverGo) {
    data.eligibleForClick = true;
    data.delta = Vector2::Zero();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Runs before the pointer-down event, so a selection made by a down handler is not cleared
    // again by this press.
    DeselectIfSelectionChanged(currentOverGo, data);

    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOverGo, data, &IPointerDownHandler::OnPointerDown);
    // Nothing handles the press itself: the click handler becomes the press target.
    if (newPressed == nullptr) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

    const float now = Time::unscaledTime();
    // lastPress holds the target of the previous, released press. Each press is timed against the
    // one before it: presses on the same target at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1,
    // since the last gap of 0.4 is over kDoubleClickTime.
    if (newPressed != nullptr && newPressed == data.lastPress.Get()) {
        data.clickCount = now - data.clickTime < kDoubleClickTime ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    // Has to follow the lastPress comparison: after a release pointerPress is null, so this call
    // replaces lastPress with null.
    SetPointerPress(data, newPressed);
    data.rawPointerPress.Reset(currentOverGo);

    // The drag target is chosen at press time and kept even if the pointer later leaves it.
    // useDragThreshold was set to true above, so a handler that clears it during the event below
    // makes the drag start on the first movement.
    data.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void StandaloneInputModule::ReleaseCommon(PointerEventData& data, GameObject* currentOverGo) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // A click needs the release to resolve to the same object that took the press. It wins over a
    // drop, so dragging the press target itself and letting go over it still clicks.
    if (data.pointerPress.Get() != nullptr && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(), data,
                                                     &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag != nullptr && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    // Moves the released target into lastPress, where the next PressCommon looks for it to count a
    // double click.
    SetPointerPress(data, nullptr);
    data.rawPointerPress.Reset();
    // End drag comes after the drop, and the drag fields are cleared only afterwards, so the
    // handler still sees dragging as true.
    if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag.Reset();
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& data, bool pressed, bool released) {
    GameObject* currentOverGo = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        // A finger has no hover before it lands: enter comes with the press.
        if (data.pointerEnter.Get() != currentOverGo) HandlePointerExitAndEnter(data, currentOverGo);
        PressCommon(data, currentOverGo);
    }
    if (released) {
        ReleaseCommon(data, currentOverGo);
        // A lifted finger hovers over nothing, so the exits are sent here, before
        // ProcessTouchEvents removes the record.
        if (data.pointerEnter != nullptr || !data.hovered.empty()) HandlePointerExitAndEnter(data, nullptr);
    }
}

void StandaloneInputModule::ProcessMousePress(PointerEventData& data, bool pressed, bool released) {
    GameObject* currentOverGo = data.pointerCurrentRaycast.gameObject.Get();
    // A button that went down and up within one frame has both flags set; handling the press first
    // gives the release its targets.
    if (pressed) PressCommon(data, currentOverGo);
    if (released) {
        ReleaseCommon(data, currentOverGo);
        // Where the mouse ended up over something else, its hover moves there now.
        if (currentOverGo != data.pointerEnter.Get()) {
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, currentOverGo);
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!data.IsPointerMoving() || drag == nullptr) return;
    EventSystem* system = eventSystem();
    // Without an event system the threshold is 0, so any movement begins the drag.
    const float threshold = system != nullptr ? static_cast<float>(system->pixelDragThreshold()) : 0;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
        // Set after OnBeginDrag, so that handler still sees dragging as false. The first OnDrag
        // follows in the same frame.
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Dragging something else than the press target cancels the press: it gets its up and no click.
    if (data.pointerPress.Get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        SetPointerPress(data, nullptr);
        data.rawPointerPress.Reset();
    }
    // The target is read again because the handlers called above may have changed or destroyed it.
    if (GameObject* still = data.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(still, data, &IDragHandler::OnDrag);
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const int count = PointerInput::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = PointerInput::GetTouch(i);
        bool pressed = false, released = false;
        PointerEventData& data = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(data, pressed, released);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // Destroys the record that data refers to, so data must not be used after this. A
            // later touch with the same finger id starts as a new pointer.
            RemovePointerData(touch.fingerId);
        }
    }
    return count > 0;
}

void StandaloneInputModule::ProcessMouseEvent() {
    UpdateMousePointerEventData();
    for (int i = 0; i < PointerInput::kButtonCount; ++i) {
        // The lookup can return null; the dereference relies on UpdateMousePointerEventData having
        // made a record for each button first.
        PointerEventData& data = *GetLastPointerEventData(kMouseButtons[i]);
        ProcessMousePress(data, PointerInput::GetMouseButtonDown(i), PointerInput::GetMouseButtonUp(i));
        // Hover follows the left pointer only; every button drags on its own.
        if (i == 0) ProcessMove(data);
        ProcessDrag(data);
    }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* system = eventSystem();
    GameObject* selected = system != nullptr ? system->currentSelectedGameObject() : nullptr;
    if (selected == nullptr) return false;
    BaseEventData data(system);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    return data.used();
}

// Does nothing when the event system has navigation events turned off. Both keys share one event
// object, so the result is true when either handler used it.
bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* system = eventSystem();
    GameObject* selected = system != nullptr ? system->currentSelectedGameObject() : nullptr;
    if (selected == nullptr || !system->sendNavigationEvents()) return false;
    BaseEventData data(system);
    if (Input::GetKeyDown(KeyCode::Return))
        ExecuteEvents::Execute<ISubmitHandler>(selected, data, &ISubmitHandler::OnSubmit);
    if (Input::GetKeyDown(KeyCode::Escape))
        ExecuteEvents::Execute<ICancelHandler>(selected, data, &ICancelHandler::OnCancel);
    return data.used();
}

void StandaloneInputModule::Process() {
    SendUpdateEventToSelectedObject();
    // One touch is enough to skip the mouse for the whole frame, so the mouse records are not
    // refreshed while a finger is down.
    if (!ProcessTouchEvents()) ProcessMouseEvent();
    // Looks the selection up anew, so the keys go to whatever is selected after this frame's
    // presses.
    SendSubmitEventToSelectedObject();
}

void StandaloneInputModule::ClearSelection() {
    // The exits need the records, so they are sent before the map is cleared.
    for (auto& [id, data] : m_PointerData)
        HandlePointerExitAndEnter(*data, nullptr);
    m_PointerData.clear();
    if (EventSystem* system = eventSystem()) system->SetSelectedGameObject(nullptr);
}

void StandaloneInputModule::DeactivateModule() { ClearSelection(); }

// Unlike DeactivateModule, this drops the records without sending exits and leaves the selection
// as it is.
void StandaloneInputModule::OnDisable() { m_PointerData.clear(); }

} // namespace engine
