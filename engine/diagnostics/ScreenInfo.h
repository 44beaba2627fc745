#pragma once
// Screen facts beyond engine/app/Screen: refresh rate, full-screen state, brightness, cursor, display
// cutouts and the supported resolutions. Neutral for this headless machine (a window at 60 Hz, no cutouts,
// the current size as the only resolution); tests and a device bridge set them. Main thread only.

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Each has an EnumName giving the member's name (null for a value outside it).
enum class FullScreenMode { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };
const char* EnumName(FullScreenMode value);

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };
const char* EnumName(CursorLockMode value);

// A display mode.
struct Resolution {
    int width = 0, height = 0; // pixels
    int refreshRate = 0;       // Hz
};

struct ScreenFacts {
    int refreshRate = 60; // Hz of the current mode
    bool fullScreen = false;
    FullScreenMode fullScreenMode = FullScreenMode::Windowed;
    float brightness = 1; // 0..1
    bool cursorVisible = true;
    CursorLockMode cursorLockState = CursorLockMode::None;
    std::vector<Rect> cutouts;           // screen pixels; empty: no cutouts
    std::vector<Resolution> resolutions; // empty: only the current one
};

class ScreenInfo {
public:
    static const ScreenFacts& facts();
    static void SetFacts(ScreenFacts value);
    static void Reset();
    // Screen::width() x Screen::height() at the facts' refresh rate.
    static Resolution currentResolution();
    // The facts' resolutions, or the current one alone when they list none.
    static std::vector<Resolution> resolutions();
};

} // namespace engine
