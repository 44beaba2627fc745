#pragma once
// Debugger page "Information/Graphics": the graphics device, its limits and features, and the graphics settings.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class GraphicsInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // "Shader Model {0}.{1}" of the level / 10 and the level % 10 (45: "Shader Model 4.5").
    static std::string GetShaderLevelString(int shaderLevel);

protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
