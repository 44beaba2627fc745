/*
 * Shows which touch features are supported and lists the current touches in one row. Support flags
 * come from the input facts record, while the touches are copied from PointerInput on each draw
 * and then formatted and joined.
 */
#include "debugger/pages/InputTouchInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/InputInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {

constexpr float kUnmeasuredPressure = 1; // an average press

// Has no default case, so compilers that check enum switches can warn when a phase is added. The
// final return covers a value outside the listed phases.
const char* PhaseName(engine::TouchPhase phase) {
    switch (phase) {
    case engine::TouchPhase::Began:
        return "Began";
    case engine::TouchPhase::Moved:
        return "Moved";
    case engine::TouchPhase::Stationary:
        return "Stationary";
    case engine::TouchPhase::Ended:
        return "Ended";
    case engine::TouchPhase::Canceled:
        return "Canceled";
    }
    return "Unknown";
}

// Collects the touches by index from 0 up to the count; with no touches the vector stays empty.
std::vector<engine::Touch> CurrentTouches() {
    std::vector<engine::Touch> touches;
    for (int i = 0; i < engine::PointerInput::touchCount(); ++i)
        touches.push_back(engine::PointerInput::GetTouch(i));
    return touches;
}

} // namespace

std::string InputTouchInformationWindow::GetTouchString(const engine::Touch& touch) {
    return Utility::Text::Format("{0}, {1}, {2}, {3}, {4}", touch.position, touch.deltaPosition, touch.position,
                                 kUnmeasuredPressure, PhaseName(touch.phase));
}

std::string InputTouchInformationWindow::GetTouchesString(const std::vector<engine::Touch>& touches) {
    std::string joined;
    for (const engine::Touch& touch : touches) {
        // A formatted touch always contains commas, so empty text can only mean that none was
        // added yet.
        if (!joined.empty()) joined += "; ";
        joined += GetTouchString(touch);
    }
    return joined;
}

void InputTouchInformationWindow::OnDrawScrollableWindow() {
    const engine::InputFacts& input = engine::InputInfo::facts();
    TitledBox box("<b>Input Touch Information</b>");
    DrawItem("Touch Supported", YesNo(input.touchSupported));
    DrawItem("Touch Pressure Supported", YesNo(input.touchPressureSupported));
    DrawItem("Stylus Touch Supported", YesNo(input.stylusTouchSupported));
    DrawItem("Simulate Mouse With Touches", YesNo(input.simulateMouseWithTouches));
    DrawItem("Multi Touch Enabled", YesNo(input.multiTouchEnabled));
    DrawItem("Touch Count", Text(engine::PointerInput::touchCount()));
    DrawItem("Touches", GetTouchesString(CurrentTouches()));
}

} // namespace VovavAzurav
