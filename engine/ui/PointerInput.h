#pragma once
// Mouse and touches as the frame loop sees them, fed by the program and by tests. A change made between
// frames is seen in the coming frame; one made during a frame, in the next. Presses and releases are seen
// for exactly one frame; a touch ended is reported once with the phase Ended, then it is gone.

#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;      // screen pixels, origin lower-left
    Vector2 deltaPosition; // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class PointerInput {
public:
    static constexpr int kButtonCount = 3; // 0 left, 1 right, 2 middle

    // ---- queries (the frame's view) ----
    static Vector2 mousePosition();
    // True during the frame in which the button went down / up; out-of-range buttons are never down.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // True while the button is held (also in the frame it went down, not in the one it went up).
    static bool GetMouseButton(int button);
    static int touchCount();
    // The touch at `index` in touch order; a default touch when out of range.
    static Touch GetTouch(int index);

    // ---- feed ----
    static void SetMousePosition(Vector2 position);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);
    // A new finger at `position`; a finger id already down is moved there instead.
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    // Lifts the finger (Canceled when `canceled`); unknown ids are ignored.
    static void EndTouch(int fingerId, bool canceled = false);
    // Forgets every button, touch and pending change; the mouse returns to (0, 0).
    static void Reset();
};

} // namespace engine
