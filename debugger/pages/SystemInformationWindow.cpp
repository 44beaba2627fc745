/*
 * Lists the device's facts in one box, reading them through a single reference and turning flags,
 * numbers and enumerations into text. The battery level alone goes through a helper of its own,
 * because a negative level means there is none to show.
 */
#include "debugger/pages/SystemInformationWindow.h"

#include <cmath>

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/SystemInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {
constexpr float kPercent = 100;
} // namespace

// A level of exactly 0 is a real reading and gives "0"; only values below it, such as -1, count as
// unavailable. The result carries no percent sign.
std::string SystemInformationWindow::GetBatteryLevelString(float batteryLevel) {
    if (batteryLevel < 0) return "Unavailable";
    // Rounds to the nearest whole number where a bare cast would cut off: 0.756 becomes 75.6 and
    // then 76, not 75. The cast narrows the long that lround returns.
    return Text(static_cast<int>(std::lround(batteryLevel * kPercent)));
}

void SystemInformationWindow::OnDrawScrollableWindow() {
    const engine::DeviceFacts& device = engine::SystemInfo::device();
    TitledBox box("<b>System Information</b>");
    DrawItem("Device Unique ID", device.deviceUniqueIdentifier);
    DrawItem("Device Name", device.deviceName);
    DrawItem("Device Type", Text(device.deviceType));
    DrawItem("Device Model", device.deviceModel);
    DrawItem("Processor Type", device.processorType);
    DrawItem("Processor Count", Text(device.processorCount));
    DrawItem("Processor Frequency", Utility::Text::Format("{0} MHz", device.processorFrequency));
    DrawItem("System Memory Size", Utility::Text::Format("{0} MB", device.systemMemorySize));
    DrawItem("Operating System Family", Text(device.operatingSystemFamily));
    DrawItem("Operating System", device.operatingSystem);
    DrawItem("Battery Status", Text(device.batteryStatus));
    DrawItem("Battery Level", GetBatteryLevelString(device.batteryLevel));
    DrawItem("Supports Audio", YesNo(device.supportsAudio));
    DrawItem("Supports Location Service", YesNo(device.supportsLocationService));
    DrawItem("Supports Accelerometer", YesNo(device.supportsAccelerometer));
    DrawItem("Supports Gyroscope", YesNo(device.supportsGyroscope));
    DrawItem("Supports Vibration", YesNo(device.supportsVibration));
}

} // namespace VovavAzurav
