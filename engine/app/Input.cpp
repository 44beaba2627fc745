/*
 * Keeps two key lists, one for the frame being run or about to run and one for the frame after it.
 * A hook on the PostFrame stage moves the second into the first.
 */
#include "engine/app/Input.h"

#include <algorithm>
#include <vector>

#include "engine/app/Player.h"

namespace engine {
namespace {

struct InputState {
    std::vector<KeyCode> down;    // down in the current (or coming) frame
    std::vector<KeyCode> pending; // pressed during a frame: down in the next one
};

InputState& State() {
    static InputState state;
    return state;
}

void EndFrame() {
    InputState& s = State();
    // The swap drops the finished frame's keys along with the promotion, since they land in
    // `pending` and are cleared next.
    s.down.swap(s.pending);
    s.pending.clear();
}

// Registered during static initialisation, before the first frame.
[[maybe_unused]] const EventHandle s_endFrameHook = Player::AddStageHook(FrameStage::PostFrame, &EndFrame);

void Add(std::vector<KeyCode>& keys, KeyCode key) {
    // Pressing a key twice for one frame leaves one entry.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

} // namespace

bool Input::GetKeyDown(KeyCode key) {
    const auto& down = State().down;
    return std::find(down.begin(), down.end(), key) != down.end();
}

void Input::PressKey(KeyCode key) {
    InputState& s = State();
    Add(Player::Instance().InFrame() ? s.pending : s.down, key);
}

void Input::ResetInputAxes() {
    State().down.clear();
    State().pending.clear();
}

} // namespace engine
