#pragma once
// Debugger page "Information/Other/Time": the engine clock's own values (not the framework's GameTime snapshot).

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class TimeInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // "Pause" for 0 or less, "Slower" below 1, "Faster" above 1, "Normal" at exactly 1.
    static std::string GetTimeScaleDescription(float timeScale);

protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
