#pragma once
// Debugger page "Information/Input/Acceleration": the acceleration and the readings of the frame.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "engine/diagnostics/InputInfo.h"

namespace VovavAzurav {

class InputAccelerationInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // "{0}, {1}": acceleration vector, delta time.
    static std::string GetAccelerationEventString(const engine::AccelerationEvent& accelerationEvent);
    // Every reading in that form, joined by "; ".
    static std::string GetAccelerationEventsString(const std::vector<engine::AccelerationEvent>& accelerationEvents);

protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
