#pragma once
// Debugger page "Information/Screen": resolution, size in pixels, inches and centimetres, density, orientation, sleep,
// cursor, safe area, cutouts and modes.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "engine/diagnostics/ScreenInfo.h"

namespace VovavAzurav {

class ScreenInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // "{0} x {1} @ {2}Hz".
    static std::string GetResolutionString(const engine::Resolution& resolution);
    // Every resolution in that form, joined by "; ".
    static std::string GetResolutionsString(const std::vector<engine::Resolution>& resolutions);
    // "System Setting" for -2, "Never Sleep" for -1, else the number.
    static std::string GetSleepTimeoutDescription(int sleepTimeout);
    // Every cutout rectangle, joined by "; ".
    static std::string GetCutoutsString(const std::vector<engine::Rect>& cutouts);

protected:
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
