/*
 * Lets the user switch the gyroscope and shows its motion values while it is on. A pass applies
 * any button press, reports the resulting state, and goes on to the values only if that state is
 * on.
 */
#include "debugger/pages/InputGyroscopeInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "debugger/pages/detail/SwitchButtons.h"
#include "engine/diagnostics/InputInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

void InputGyroscopeInformationWindow::OnDrawScrollableWindow() {
    TitledBox box("<b>Input Gyroscope Information</b>");
    // Comes first so the state row below reflects a press made in this pass.
    switch (DrawSwitchButtons()) {
    case SwitchPress::Enable:
        engine::Gyroscope::SetEnabled(true);
        break;
    case SwitchPress::Disable:
        engine::Gyroscope::SetEnabled(false);
        break;
    case SwitchPress::None:
        break;
    }
    DrawItem("Enabled", YesNo(engine::Gyroscope::enabled()));
    if (!engine::Gyroscope::enabled()) return;
    DrawItem("Update Interval", Text(engine::Gyroscope::updateInterval()));
    // The attitude is shown as Euler angles, not as a quaternion.
    DrawItem("Attitude", Text(engine::Gyroscope::attitudeEulerAngles()));
    DrawItem("Gravity", Text(engine::Gyroscope::gravity()));
    DrawItem("Rotation Rate", Text(engine::Gyroscope::rotationRate()));
    DrawItem("Rotation Rate Unbiased", Text(engine::Gyroscope::rotationRateUnbiased()));
    DrawItem("User Acceleration", Text(engine::Gyroscope::userAcceleration()));
}

} // namespace VovavAzurav
