/*
 * Prints one box of general input state: device, mouse, keys, typed text and composition. Most
 * rows come from a single facts record; the mouse position and the key rows are separate engine
 * queries made during the draw.
 */
#include "debugger/pages/InputSummaryInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/InputInfo.h"
#include "engine/ui/PointerInput.h"

namespace VovavAzurav {

using namespace pages_detail;

void InputSummaryInformationWindow::OnDrawScrollableWindow() {
    const engine::InputFacts& input = engine::InputInfo::facts();
    TitledBox box("<b>Input Summary Information</b>");
    DrawItem("Back Button Leaves App", YesNo(input.backButtonLeavesApp));
    DrawItem("Device Orientation", Text(input.deviceOrientation));
    DrawItem("Mouse Present", YesNo(input.mousePresent));
    // Taken from PointerInput, the source the touch page also uses, and not from the facts record.
    DrawItem("Mouse Position", Text(engine::PointerInput::mousePosition()));
    DrawItem("Mouse Scroll Delta", Text(input.mouseScrollDelta));
    DrawItem("Any Key", YesNo(engine::InputInfo::anyKey()));
    DrawItem("Any Key Down", YesNo(engine::InputInfo::anyKeyDown()));
    // Passed on as it is, so typed control characters are not escaped here.
    DrawItem("Input String", input.inputString);
    DrawItem("IME Is Selected", YesNo(input.imeIsSelected));
    DrawItem("IME Composition Mode", Text(input.imeCompositionMode));
    DrawItem("Compensate Sensors", YesNo(input.compensateSensors));
    DrawItem("Composition Cursor Position", Text(input.compositionCursorPos));
    DrawItem("Composition String", input.compositionString);
}

} // namespace VovavAzurav
