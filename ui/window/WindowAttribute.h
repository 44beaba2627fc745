#pragma once
// How a window class is shown: its layer, panel template, full-screen flag, template source and the delay
// between hiding and closing. A window class declares it once, in its .cpp, at namespace scope:
//
//   UI_WINDOW_ATTRIBUTE(VovavAzurav::LogUI, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::System, true))
//
// A class without one is shown with the defaults of UIModule (layer UI, its short name as template, loaded
// through the resource module, hide delay 10 s).

#include <string>

#include "engine/core/Type.h"
#include "ui/window/UILayer.h"

namespace VovavAzurav {

class WindowAttribute {
public:
    static constexpr int DefaultHideTimeToClose = 10; // seconds

    // Fields the chosen constructor does not set keep their zero values (empty, false, 0).
    explicit WindowAttribute(int layer, std::string location = "", bool fullScreen = false,
                             int hideTimeToClose = DefaultHideTimeToClose);
    explicit WindowAttribute(UILayer layer, std::string location = "", bool fullScreen = false,
                             int hideTimeToClose = DefaultHideTimeToClose);
    WindowAttribute(UILayer layer, bool fromResources, bool fullScreen = false,
                    int hideTimeToClose = DefaultHideTimeToClose);
    WindowAttribute(UILayer layer, bool fromResources, std::string location, bool fullScreen = false,
                    int hideTimeToClose = DefaultHideTimeToClose);
    // Keep a string literal from choosing a bool form.
    WindowAttribute(UILayer layer, const char* location, bool fullScreen = false,
                    int hideTimeToClose = DefaultHideTimeToClose)
        : WindowAttribute(layer, std::string(location), fullScreen, hideTimeToClose) {}
    WindowAttribute(UILayer layer, bool fromResources, const char* location, bool fullScreen = false,
                    int hideTimeToClose = DefaultHideTimeToClose)
        : WindowAttribute(layer, fromResources, std::string(location), fullScreen, hideTimeToClose) {}

    int WindowLayer = 0;
    std::string Location;       // panel template's asset name; empty: the class's short name
    bool FullScreen = false;    // windows beneath it are hidden
    bool FromResources = false; // template from the engine's built-in resources, not the resource module
    int HideTimeToClose = 0;    // seconds between hiding and closing

    // The attribute of the class, or of its nearest base class that has one; null when none has.
    static const WindowAttribute* Get(const engine::Type& type);
    // Files the attribute of a class (used through UI_WINDOW_ATTRIBUTE); a second one replaces the first.
    static bool Register(const engine::Type& type, WindowAttribute attribute);
};

} // namespace VovavAzurav

#define UI_WINDOW_DETAIL_CONCAT2(a, b) a##b
#define UI_WINDOW_DETAIL_CONCAT(a, b) UI_WINDOW_DETAIL_CONCAT2(a, b)
// In a .cpp file at namespace scope, after the class's ENGINE_REGISTER_TYPE.
#define UI_WINDOW_ATTRIBUTE(Class, ...)                                                                                \
    [[maybe_unused]] static const bool UI_WINDOW_DETAIL_CONCAT(s_uiWindowAttribute_, __LINE__) =                       \
        ::VovavAzurav::WindowAttribute::Register(Class::StaticType(), __VA_ARGS__);
