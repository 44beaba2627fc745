#pragma once
// Debugger page "Profiler/Summary": the profiler's switches and the memory figures of the process.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class ProfilerInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
