#pragma once
// Debugger page "Information/Input/Gyroscope": buttons that switch the gyroscope, and its readings while it is on.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class InputGyroscopeInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
