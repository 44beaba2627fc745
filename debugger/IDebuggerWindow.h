#pragma once
// One page of the debugger overlay. All calls come on the main thread.

#include <any>
#include <vector>

namespace VovavAzurav {

class IDebuggerWindow {
public:
    virtual ~IDebuggerWindow() = default;
    // Once, right after the page is registered; `args` are the registration's arguments.
    virtual void Initialize(const std::vector<std::any>& args) = 0;
    // Once, when the page is removed or the overlay shuts down.
    virtual void Shutdown() = 0;
    // The page becomes / stops being the shown one.
    virtual void OnEnter() = 0;
    virtual void OnLeave() = 0;
    // Every frame while it is the shown page of an active overlay; seconds (scaled, real).
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    // Draws the page, during the GUI pass, inside the overlay's window.
    virtual void OnDraw() = 0;
};

} // namespace VovavAzurav
