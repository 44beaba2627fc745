#pragma once
// Lowers a top bar below the notch: when it starts, the object's anchored position moves down by the notch
// height, taken as the y of the screen's safe area (screen pixels) when that is above 0.

#include "engine/core/Behaviour.h"

class SafeTop : public engine::Behaviour {
    ENGINE_TYPE(SafeTop)
public:
    static constexpr const char* kCheckNotchText = "CheckNotch :{0}"; // console line, {0} the height

    // The height found by the last check, shared by every SafeTop; 0 without a notch.
    static float notchHeight;

    // Sets notchHeight to the safe area's y when above 0, else 0, and writes it to the console.
    // `applyEditorNotch` has no effect.
    static void CheckNotch(bool applyEditorNotch = false);

    void Start() override;
};
