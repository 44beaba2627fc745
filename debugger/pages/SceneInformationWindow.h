#pragma once
// Debugger page "Information/Other/Scene": scene counts and the active scene.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class SceneInformationWindow : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
