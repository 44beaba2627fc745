/*
 * Picks one pointer's event data for the caller, with a touch taking precedence over the mouse.
 */
#include "ui/input/CustomStandaloneInputModule.h"

#include "engine/ui/PointerInput.h"

ENGINE_REGISTER_TYPE(::CustomStandaloneInputModule, "CustomStandaloneInputModule", engine::StandaloneInputModule)

engine::PointerEventData* CustomStandaloneInputModule::GetMouseButtonDownData() {
    if (engine::PointerInput::touchCount() > 0) {
        // The touch lookup requires both output flags; nothing here needs their values.
        bool pressed = false, released = false;
        return &GetTouchPointerEventData(engine::PointerInput::GetTouch(0), pressed, released);
    }
    return GetLastPointerEventData(engine::PointerEventData::kMouseLeftId);
}
