/*
 * Draws the two buttons in a row that closes on return and reports the press to the caller, which
 * does the actual switching.
 */
#include "debugger/pages/detail/SwitchButtons.h"

#include "debugger/pages/detail/PageText.h"

namespace VovavAzurav::pages_detail {

SwitchPress DrawSwitchButtons() {
    Row row;
    SwitchPress pressed = SwitchPress::None;
    if (engine::GUILayout::Button("Enable", {engine::GUILayout::Height(kSwitchButtonHeight)})) {
        pressed = SwitchPress::Enable;
    }
    // Not an else branch: both buttons must be drawn every frame.
    if (engine::GUILayout::Button("Disable", {engine::GUILayout::Height(kSwitchButtonHeight)})) {
        pressed = SwitchPress::Disable;
    }
    return pressed;
}

} // namespace VovavAzurav::pages_detail
