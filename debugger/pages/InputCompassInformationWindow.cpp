/*
 * Lets the user switch the compass and shows its readings while it is on. Each pass handles the
 * buttons first, then reads the state back from the engine.
 */
#include "debugger/pages/InputCompassInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "debugger/pages/detail/SwitchButtons.h"
#include "engine/diagnostics/InputInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

void InputCompassInformationWindow::OnDrawScrollableWindow() {
    TitledBox box("<b>Input Compass Information</b>");
    // Handled before the rows so that a press already shows in this pass.
    switch (DrawSwitchButtons()) {
    case SwitchPress::Enable:
        engine::Compass::SetEnabled(true);
        break;
    case SwitchPress::Disable:
        engine::Compass::SetEnabled(false);
        break;
    case SwitchPress::None:
        break;
    }
    DrawItem("Enabled", YesNo(engine::Compass::enabled()));
    // Asks the engine again instead of trusting the button; while off, the readings are not
    // fetched.
    if (!engine::Compass::enabled()) return;
    const engine::Compass::Readings& compass = engine::Compass::readings();
    DrawItem("Heading Accuracy", Text(compass.headingAccuracy));
    DrawItem("Magnetic Heading", Text(compass.magneticHeading));
    DrawItem("Raw Vector", Text(compass.rawVector));
    DrawItem("Timestamp", Text(compass.timestamp));
    DrawItem("True Heading", Text(compass.trueHeading));
}

} // namespace VovavAzurav
