#pragma once
// Debugger page "Information/Other/Path": the working, data, persistent, streaming-assets, cache and log folders, with
// forward slashes.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class PathInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
