#pragma once
// Debugger page "Information/Input/Compass": buttons that switch the compass, and its readings while it is on.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class InputCompassInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
