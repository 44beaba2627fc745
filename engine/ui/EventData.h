#pragma once
// What an event carries to its handlers: the base data of every event (used flag, current selection) and
// the pointer data of pointer, drag and click events, with the ray hit that started it.

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class EventSystem;
class GameObject;
class Graphic;
class BaseRaycaster;

// One hit of a pointer ray on a graphic.
struct RaycastResult {
    Ref<GameObject> gameObject;      // the hit graphic's object; null when nothing was hit
    Ref<Graphic> graphic;            // the hit graphic
    BaseRaycaster* module = nullptr; // the raycaster that found it (valid for the frame only)
    int sortingOrder = 0;            // render order of the graphic's canvas; higher is on top
    int sortingLayer = 0;            // sorting layer index of the canvas; higher is on top
    int depth = 0;                   // drawing position inside the canvas; higher is on top
    int index = 0;                   // position in the sorted hit list of its ray
    Vector2 screenPosition;          // the ray's screen point, in pixels

    bool isValid() const { return gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

// Base of every event's data; `used` lets a handler mark the event consumed.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : m_eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;

    // True after a handler called Use().
    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }

    // The event system that raised the event; null for data made by hand without one.
    EventSystem* eventSystem() const { return m_eventSystem; }
    // The event system's selected object; null when none or without an event system.
    GameObject* selectedObject() const;

private:
    EventSystem* m_eventSystem;
    bool m_used = false;
};

// Mouse buttons; touches report Left.
enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
public:
    static constexpr int kMouseLeftId = -1;   // pointer id of the left mouse button
    static constexpr int kMouseRightId = -2;  // pointer id of the right mouse button
    static constexpr int kMouseMiddleId = -3; // pointer id of the middle mouse button
    // Touches use their finger id (0 and up).

    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    int pointerId = kMouseLeftId;
    InputButton button = InputButton::Left;
    Vector2 position;              // current screen position, pixels
    Vector2 delta;                 // movement since the last frame, pixels
    Vector2 pressPosition;         // screen position of the press
    float clickTime = 0;           // unscaled time of the last click, seconds
    int clickCount = 0;            // consecutive clicks within the double-click time
    bool eligibleForClick = false; // the press may still end in a click
    bool useDragThreshold = true;  // dragging starts only past the event system's threshold
    bool dragging = false;

    Ref<GameObject> pointerEnter;         // object the pointer is over (the one that got the enter event)
    Ref<GameObject> pointerPress;         // object that handled the press (receives up and click)
    Ref<GameObject> lastPress;            // pointerPress of the previous press
    Ref<GameObject> rawPointerPress;      // object hit at the press, whether or not it handles presses
    Ref<GameObject> pointerDrag;          // object that handles the drag
    RaycastResult pointerCurrentRaycast;  // top hit of the current position
    RaycastResult pointerPressRaycast;    // top hit at the press
    std::vector<Ref<GameObject>> hovered; // objects that got the enter event and no exit yet

    // Moved since the press by more than nothing.
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

} // namespace engine
