/*
 * Asks the Java helper for the notch once at start and writes rotation switches straight to the
 * screen. The answer lives in one static flag shared by all instances, so Notch works without a
 * component at hand.
 */
#include "platform/screen/GyroManager.h"

#include "engine/console/Debug.h"
#include "engine/device/JavaObject.h"

ENGINE_REGISTER_TYPE(GyroManager, "GyroManager", engine::Behaviour)

bool GyroManager::hasNotch = true;

bool GyroManager::Notch() { return hasNotch; }

void GyroManager::ResetForTests() { hasNotch = true; }

// The orientation is stored first because a Java error in CheckNotch leaves this method at once.
void GyroManager::Start() {
    _curOrientation = engine::Screen::orientation();
    engine::Debug::Log(std::string("------- CurOrientation ... ") + engine::ToString(_curOrientation));
    CheckNotch();
}

void GyroManager::CheckNotch() {
    // The handle is released when `helper` goes out of scope, on an exception as well.
    engine::JavaClass helper(kNotchHelperClass);
    hasNotch = helper.CallStaticResult<bool>(kHasNotchMethod);
    engine::Debug::Log(std::string("是否为刘海屏: ") + (hasNotch ? "True" : "False"));
    helper.Dispose();
}

void GyroManager::SetGyroLock(bool isLock) {
    engine::Screen::autorotateToLandscapeLeft = isLock;
    engine::Screen::autorotateToLandscapeRight = isLock;
    engine::Screen::autorotateToPortrait = isLock;
    engine::Screen::autorotateToPortraitUpsideDown = isLock;
}
