/*
 * Shows the current acceleration, the number of readings and the readings themselves, all from one
 * input facts record fetched per draw. The list is built by formatting each reading and joining
 * the results.
 */
#include "debugger/pages/InputAccelerationInformationWindow.h"

#include "debugger/pages/detail/PageText.h"

namespace VovavAzurav {

using namespace pages_detail;

std::string
InputAccelerationInformationWindow::GetAccelerationEventString(const engine::AccelerationEvent& accelerationEvent) {
    return Utility::Text::Format("{0}, {1}", accelerationEvent.acceleration, accelerationEvent.deltaTime);
}

std::string InputAccelerationInformationWindow::GetAccelerationEventsString(
    const std::vector<engine::AccelerationEvent>& accelerationEvents) {
    std::string joined;
    for (const engine::AccelerationEvent& accelerationEvent : accelerationEvents) {
        // The separator goes before each reading but the first. Testing for empty text works
        // because a formatted reading contains at least ", " and so is never empty.
        if (!joined.empty()) joined += "; ";
        joined += GetAccelerationEventString(accelerationEvent);
    }
    return joined;
}

void InputAccelerationInformationWindow::OnDrawScrollableWindow() {
    const engine::InputFacts& input = engine::InputInfo::facts();
    TitledBox box("<b>Input Acceleration Information</b>");
    DrawItem("Acceleration", Text(input.acceleration));
    DrawItem("Acceleration Event Count", Text(static_cast<int>(input.accelerationEvents.size())));
    DrawItem("Acceleration Events", GetAccelerationEventsString(input.accelerationEvents));
}

} // namespace VovavAzurav
