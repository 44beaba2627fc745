/*
 * Turns screen facts into readable rows, with the conversions that need more than a plain format
 * kept in static helpers that need no window instance. Lists of resolutions and cutouts share one
 * joining template, which takes the function that turns an item into text. Drawing queries the
 * engine on each pass and stores nothing.
 */
#include "debugger/pages/ScreenInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/app/Application.h"
#include "framework/utility/UtilityConverter.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {

// The separator goes in front of an item once there is text before it, so none is left at the end:
// texts "a", "b" and "c" give "a; b; c", a single item stands alone, and an empty list gives an
// empty string.
template <class T, class F> std::string Join(const std::vector<T>& items, F text) {
    std::string joined;
    for (const T& item : items) {
        if (!joined.empty()) joined += "; ";
        joined += text(item);
    }
    return joined;
}

// Pixels, inches and centimetres of one screen side.
std::string SideString(int pixels) {
    // The converters are given a float, while the pixel figure is printed from the original
    // integer and so shows no decimals.
    const auto size = static_cast<float>(pixels);
    return Utility::Text::Format("{0} px / {1:F2} in / {2:F2} cm", pixels,
                                 Utility::Converter::GetInchesFromPixels(size),
                                 Utility::Converter::GetCentimetersFromPixels(size));
}

} // namespace

std::string ScreenInformationWindow::GetResolutionString(const engine::Resolution& resolution) {
    return Utility::Text::Format("{0} x {1} @ {2}Hz", resolution.width, resolution.height, resolution.refreshRate);
}

std::string ScreenInformationWindow::GetResolutionsString(const std::vector<engine::Resolution>& resolutions) {
    // GetResolutionString is a static member, so its address is an ordinary function pointer that
    // Join can call without an object.
    return Join(resolutions, &GetResolutionString);
}

// The two special values are tested before the number is printed, since they are settings and not
// durations; a timeout of 30 matches neither and comes out as "30".
std::string ScreenInformationWindow::GetSleepTimeoutDescription(int sleepTimeout) {
    if (sleepTimeout == engine::SleepTimeout::NeverSleep) return "Never Sleep";
    if (sleepTimeout == engine::SleepTimeout::SystemSetting) return "System Setting";
    return Text(sleepTimeout);
}

std::string ScreenInformationWindow::GetCutoutsString(const std::vector<engine::Rect>& cutouts) {
    return Join(cutouts, &RectText);
}

void ScreenInformationWindow::OnDrawScrollableWindow() {
    const engine::ScreenFacts& screen = engine::ScreenInfo::facts();
    TitledBox box("<b>Screen Information</b>");
    DrawItem("Current Resolution", GetResolutionString(engine::ScreenInfo::currentResolution()));
    DrawItem("Screen Width", SideString(engine::Screen::width()));
    DrawItem("Screen Height", SideString(engine::Screen::height()));
    DrawItem("Screen DPI", TwoDecimals(engine::Screen::dpi()));
    DrawItem("Screen Orientation", engine::ToString(engine::Screen::orientation()));
    DrawItem("Is Full Screen", YesNo(screen.fullScreen));
    DrawItem("Full Screen Mode", Text(screen.fullScreenMode));
    DrawItem("Sleep Timeout", GetSleepTimeoutDescription(engine::Screen::sleepTimeout()));
    DrawItem("Brightness", TwoDecimals(screen.brightness));
    DrawItem("Cursor Visible", YesNo(screen.cursorVisible));
    DrawItem("Cursor Lock State", Text(screen.cursorLockState));
    DrawItem("Auto Landscape Left", YesNo(engine::Screen::autorotateToLandscapeLeft));
    DrawItem("Auto Landscape Right", YesNo(engine::Screen::autorotateToLandscapeRight));
    DrawItem("Auto Portrait", YesNo(engine::Screen::autorotateToPortrait));
    DrawItem("Auto Portrait Upside Down", YesNo(engine::Screen::autorotateToPortraitUpsideDown));
    DrawItem("Safe Area", RectText(engine::Screen::safeArea()));
    // A screen without cutouts leaves this value blank, because joining an empty list yields an
    // empty string.
    DrawItem("Cutouts", GetCutoutsString(screen.cutouts));
    DrawItem("Support Resolutions", GetResolutionsString(engine::ScreenInfo::resolutions()));
}

} // namespace VovavAzurav
