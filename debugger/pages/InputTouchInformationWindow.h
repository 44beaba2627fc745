#pragma once
// Debugger page "Information/Input/Touch": touch support and the current touches.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "engine/ui/PointerInput.h"

namespace VovavAzurav {

class InputTouchInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // "{0}, {1}, {2}, {3}, {4}": position, delta position, raw position, pressure, phase. The engine does
    // not filter touches nor measure pressure: the raw position is the position and the pressure 1.
    static std::string GetTouchString(const engine::Touch& touch);
    // Every touch in that form, joined by "; "; empty without touches.
    static std::string GetTouchesString(const std::vector<engine::Touch>& touches);

protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
