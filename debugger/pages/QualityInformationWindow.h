#pragma once
// Debugger page "Information/Other/Quality": the quality level, which a grid of level names changes, and the current
// level's rendering, shadow and other values.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class QualityInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;

private:
    bool m_ApplyExpensiveChanges = false; // passed on with a level chosen in the grid
};

} // namespace VovavAzurav
