/*
 * Starts or stops the location service on a button press, then shows its status and, while it
 * runs, the last reading. The service keeps the state; the page stores nothing between passes.
 */
#include "debugger/pages/InputLocationInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "debugger/pages/detail/SwitchButtons.h"
#include "engine/diagnostics/InputInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

void InputLocationInformationWindow::OnDrawScrollableWindow() {
    TitledBox box("<b>Input Location Information</b>");
    switch (DrawSwitchButtons()) {
    case SwitchPress::Enable:
        engine::LocationService::Start();
        break;
    case SwitchPress::Disable:
        engine::LocationService::Stop();
        break;
    case SwitchPress::None:
        break;
    }
    // Read once, after the buttons, so the status row and the check below use the same value.
    const engine::LocationServiceStatus status = engine::LocationService::status();
    DrawItem("Is Enabled By User", YesNo(engine::LocationService::isEnabledByUser()));
    DrawItem("Status", Text(status));
    // Starting, stopped or failed states all end here, before lastData is read.
    if (status != engine::LocationServiceStatus::Running) return;
    const engine::LocationInfo& last = engine::LocationService::lastData();
    DrawItem("Horizontal Accuracy", Text(last.horizontalAccuracy));
    DrawItem("Vertical Accuracy", Text(last.verticalAccuracy));
    DrawItem("Longitude", Text(last.longitude));
    DrawItem("Latitude", Text(last.latitude));
    DrawItem("Altitude", Text(last.altitude));
    DrawItem("Timestamp", Text(last.timestamp));
}

} // namespace VovavAzurav
