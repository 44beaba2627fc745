#pragma once
// Debugger page "Information/System": the device, its processor, memory, operating system, battery and sensors.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class SystemInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // "Unavailable" below 0, else the level (a fraction 0..1) as a whole percentage.
    static std::string GetBatteryLevelString(float batteryLevel);

protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
