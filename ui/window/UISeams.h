#pragma once
// Steps of the window framework that belong to pieces built beside it. A step nobody installed falls back
// to the behaviour named beside it.

#include <functional>

namespace VovavAzurav {

struct UISeams {
    // The activation mode that decides, when UIModule starts, whether exceptions open the error-log window
    // (as DebuggerActiveWindowType's integers: 0 always, 1 in a development build, 2 in the editor, anything
    // else never). Not installed: the mode of the scene's DebuggerModule; without one the error log stays
    // enabled.
    static inline std::function<int()> debuggerActiveWindow;
};

} // namespace VovavAzurav
