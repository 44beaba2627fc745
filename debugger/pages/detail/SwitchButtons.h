#pragma once
// The "Enable" / "Disable" row that the location, gyroscope and compass pages start with.

namespace VovavAzurav::pages_detail {

inline constexpr float kSwitchButtonHeight = 30; // GUI units

enum class SwitchPress { None, Enable, Disable };

// Draws the two buttons side by side; which one was pressed this frame.
SwitchPress DrawSwitchButtons();

} // namespace VovavAzurav::pages_detail
