#pragma once
// The standalone input module, also telling the scripts where the current pointer is.

#include "engine/ui/StandaloneInputModule.h"

class CustomStandaloneInputModule : public engine::StandaloneInputModule {
    ENGINE_TYPE(CustomStandaloneInputModule)
public:
    // While the screen is touched: the first touch's data (through the touch lookup, which brings it up to
    // this moment). Otherwise the left mouse button's last data (pointer id -1); null before the mouse was
    // ever processed. Owned by the module; valid until the pointer is removed.
    engine::PointerEventData* GetMouseButtonDownData();
};
