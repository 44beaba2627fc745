#pragma once
// Debugger page "Information/Input/Location": buttons that start and stop the location service, its status and, while
// it runs, the last reading.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class InputLocationInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
