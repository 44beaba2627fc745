#pragma once
// Whether the device has a display notch, asked once of the application package's Java helper when the
// component starts, kept in a static flag (the scripts read it as Provider.HasNotch); and a switch for the
// screen's auto-rotation. Main thread only.

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"

class GyroManager : public engine::Behaviour {
    ENGINE_TYPE(GyroManager)
public:
    static constexpr const char* kNotchHelperClass = "com.orbeck.notchscreenfit.NotchScreenHelper";
    static constexpr const char* kHasNotchMethod = "hasNotch"; // static, no arguments, boolean

    // The notch flag: true until the device answers (a device never asked counts as notched).
    static bool Notch();
    // Asks the Java helper and keeps its answer. A Java bridge error releases the class handle and
    // propagates; the flag then keeps its value.
    void CheckNotch();
    // Allows rotation to every orientation (true) or to none (false).
    void SetGyroLock(bool isLock);

    // The orientation found at start.
    engine::ScreenOrientation curOrientation() const { return _curOrientation; }

    // Records and logs the orientation, then CheckNotch.
    void Start() override;

    // Tests: the flag back to its first value.
    static void ResetForTests();

private:
    static bool hasNotch;
    engine::ScreenOrientation _curOrientation = engine::ScreenOrientation::Portrait;
};
