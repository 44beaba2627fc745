#pragma once
// Keys as the frame loop sees them. Tests and the program feed key presses.

namespace engine {

enum class KeyCode { None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32 };

class Input {
public:
    // True during the frame in which the key went down.
    static bool GetKeyDown(KeyCode key);
    // The key goes down for the next frame only: pressed between frames, it is down in the coming frame;
    // pressed during a frame, in the one after. It is released at the end of that frame.
    static void PressKey(KeyCode key);
    // Forgets every pressed key.
    static void ResetInputAxes();
};

} // namespace engine
