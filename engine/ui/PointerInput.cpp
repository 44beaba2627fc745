/*
 * Keeps one process-wide picture of mouse and touches that the queries read directly and the feed
 * calls change through Apply. Between frames a change runs at once; during a frame it is queued,
 * so feed calls leave the picture still until the frame is over, while Reset acts immediately.
 * EndFrame, hooked to the PostFrame stage, first ages the picture and then runs the queue, so
 * queued presses and moves arrive fresh in the next frame. Nothing here takes a lock, so feeds,
 * queries and the frame loop belong on one thread.
 */
#include "engine/ui/PointerInput.h"

#include <algorithm>
#include <functional>

#include "engine/app/Player.h"

namespace engine {
namespace {

// `held` lasts from press to release, while `down` and `up` are edges that EndFrame clears. A
// press and release between the same two frames leave `down` and `up` both true and `held` false.
struct MouseState {
    Vector2 position;
    bool held[PointerInput::kButtonCount] = {};
    bool down[PointerInput::kButtonCount] = {};
    bool up[PointerInput::kButtonCount] = {};
};

struct State {
    MouseState mouse;
    std::vector<Touch> touches;
    std::vector<std::function<void()>> pending; // feed calls made during a frame, applied after it
};

State& S() {
    static State state;
    return state;
}

bool ValidButton(int button) { return button >= 0 && button < PointerInput::kButtonCount; }

Touch* FindTouch(int fingerId) {
    for (Touch& t : S().touches) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

// Runs a feed change now between frames, or after the current frame.
void Apply(std::function<void()> change) {
    if (Player::Instance().InFrame()) {
        S().pending.push_back(std::move(change));
        return;
    }
    change();
}

// Ages the frame's view: edges end, ended touches go, the rest become stationary; then queued changes apply.
void EndFrame() {
    State& s = S();
    for (int i = 0; i < PointerInput::kButtonCount; ++i) {
        s.mouse.down[i] = false;
        s.mouse.up[i] = false;
    }
    // Ended touches must go before the loop below, which would turn them Stationary and keep them
    // alive.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
    }
    // Swapping first lets a change queue another one, as EndTouch does, without growing the list
    // being walked; the new entry waits for the next EndFrame.
    std::vector<std::function<void()>> pending;
    pending.swap(s.pending);
    for (auto& change : pending)
        change();
}

[[maybe_unused]] const EventHandle s_endFrameHook = Player::AddStageHook(FrameStage::PostFrame, &EndFrame);

} // namespace

Vector2 PointerInput::mousePosition() { return S().mouse.position; }

bool PointerInput::GetMouseButtonDown(int button) { return ValidButton(button) && S().mouse.down[button]; }

bool PointerInput::GetMouseButtonUp(int button) { return ValidButton(button) && S().mouse.up[button]; }

bool PointerInput::GetMouseButton(int button) { return ValidButton(button) && S().mouse.held[button]; }

int PointerInput::touchCount() { return static_cast<int>(S().touches.size()); }

Touch PointerInput::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
    return touches[static_cast<size_t>(index)];
}

void PointerInput::SetMousePosition(Vector2 position) {
    Apply([position] { S().mouse.position = position; });
}

void PointerInput::PressMouseButton(int button) {
    if (!ValidButton(button)) return;
    Apply([button] {
        MouseState& m = S().mouse;
        // A repeated press while held makes no second down edge.
        if (m.held[button]) return;
        m.held[button] = true;
        m.down[button] = true;
    });
}

void PointerInput::ReleaseMouseButton(int button) {
    if (!ValidButton(button)) return;
    Apply([button] {
        MouseState& m = S().mouse;
        if (!m.held[button]) return;
        m.held[button] = false;
        m.up[button] = true;
    });
}

void PointerInput::BeginTouch(int fingerId, Vector2 position) {
    Apply([fingerId, position] {
        if (Touch* t = FindTouch(fingerId)) {
            // Moves add up until EndFrame zeroes the delta: x going from 10 to 14 to 20 between
            // frames reports 10, not 6.
            t->deltaPosition = t->deltaPosition + (position - t->position);
            t->position = position;
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            return;
        }
        S().touches.push_back(Touch{fingerId, position, Vector2::Zero(), TouchPhase::Began});
    });
}

void PointerInput::MoveTouch(int fingerId, Vector2 position) {
    Apply([fingerId, position] {
        Touch* t = FindTouch(fingerId);
        if (t == nullptr || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
        t->deltaPosition = t->deltaPosition + (position - t->position);
        t->position = position;
        // Began outlasts moves, so the first frame still sees the touch start.
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
    });
}

void PointerInput::EndTouch(int fingerId, bool canceled) {
    Apply([fingerId, canceled] {
        Touch* t = FindTouch(fingerId);
        if (t == nullptr) return;
        // A touch that begins and ends before any frame saw it still reports its press first.
        if (t->phase == TouchPhase::Began) {
            // Queued directly, because Apply would run it at once between frames. The next frame
            // sees Began, EndFrame ages it to Stationary and then runs this, and the frame after
            // sees the end. The finger is looked up again because the touch may be gone by then.
            S().pending.push_back([fingerId, canceled] {
                if (Touch* late = FindTouch(fingerId))
                    late->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            });
            return;
        }
        t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    });
}

void PointerInput::Reset() {
    State& s = S();
    s.mouse = MouseState{};
    s.touches.clear();
    s.pending.clear();
}

} // namespace engine
