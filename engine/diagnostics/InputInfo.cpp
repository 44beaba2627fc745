/*
 * Holds the input facts and the location, gyroscope and compass values in one state, which setters
 * write and getters read back; no sensor is read here. The any-key queries add live mouse buttons
 * and a few keys to the stored flags, and the gyroscope's Euler angles are computed from the
 * stored attitude at each call. The enabled flags of gyroscope and compass are stored beside the
 * readings and do not filter them. InputInfo::Reset returns all of it to the defaults, the three
 * devices included.
 */
#include "engine/diagnostics/InputInfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/Input.h"
#include "engine/ui/PointerInput.h"

namespace engine {

// As with the other name functions here, a value that is no member, such as one cast from a stray
// integer, gives null, so test the result before building a text from it.
const char* EnumName(DeviceOrientation value) {
    switch (value) {
    case DeviceOrientation::Unknown:
        return "Unknown";
    case DeviceOrientation::Portrait:
        return "Portrait";
    case DeviceOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case DeviceOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case DeviceOrientation::LandscapeRight:
        return "LandscapeRight";
    case DeviceOrientation::FaceUp:
        return "FaceUp";
    case DeviceOrientation::FaceDown:
        return "FaceDown";
    }
    return nullptr;
}

const char* EnumName(IMECompositionMode value) {
    switch (value) {
    case IMECompositionMode::Auto:
        return "Auto";
    case IMECompositionMode::On:
        return "On";
    case IMECompositionMode::Off:
        return "Off";
    }
    return nullptr;
}

const char* EnumName(LocationServiceStatus value) {
    switch (value) {
    case LocationServiceStatus::Stopped:
        return "Stopped";
    case LocationServiceStatus::Initializing:
        return "Initializing";
    case LocationServiceStatus::Running:
        return "Running";
    case LocationServiceStatus::Failed:
        return "Failed";
    }
    return nullptr;
}

namespace {

constexpr float kFullTurn = 360;

// Reset assigns a fresh State(), so a member added here is reset as well, provided it has a
// default value.
struct State {
    InputFacts facts;
    bool locationEnabledByUser = false;
    LocationServiceStatus locationStatus = LocationServiceStatus::Stopped;
    LocationInfo location;
    bool gyroEnabled = false;
    Gyroscope::Readings gyro;
    bool compassEnabled = false;
    Compass::Readings compass;
};

State& S() {
    static State state;
    return state;
}

// Turns radians into degrees from 0 up to but not including 360: minus half pi becomes -90 and
// then 270.
float Degrees0To360(float radians) {
    float degrees = radians * 180.0f / std::numbers::pi_v<float>;
    // fmod keeps the sign of its first argument, so -450 becomes -90 and the next line lifts it to
    // 270.
    degrees = std::fmod(degrees, kFullTurn);
    // For a tiny negative angle such as -0.000001 the float sum rounds to exactly 360, which the
    // return below has to fold back to 0.
    if (degrees < 0) degrees += kFullTurn;
    // A turn that rounds up to 360, and minus zero, both read 0.
    return (degrees >= kFullTurn || degrees == 0) ? 0.0f : degrees;
}

} // namespace

const InputFacts& InputInfo::facts() { return S().facts; }
void InputInfo::SetFacts(InputFacts value) { S().facts = std::move(value); }
// Assigns into the same object, so references handed out by facts(), lastData() and readings()
// stay valid and show the defaults afterwards.
void InputInfo::Reset() { S() = State(); }

bool InputInfo::anyKey() {
    // The stored flag can only add to the answer: when it is false, a held mouse button still
    // makes the result true.
    if (S().facts.anyKey) return true;
    for (int button = 0; button < PointerInput::kButtonCount; ++button) {
        if (PointerInput::GetMouseButton(button)) return true;
    }
    return false;
}

bool InputInfo::anyKeyDown() {
    if (S().facts.anyKeyDown) return true;
    for (int button = 0; button < PointerInput::kButtonCount; ++button) {
        if (PointerInput::GetMouseButtonDown(button)) return true;
    }
    // Only these five keys are asked for directly; a press of another key counts only through the
    // stored flag.
    for (KeyCode key : {KeyCode::Backspace, KeyCode::Tab, KeyCode::Return, KeyCode::Escape, KeyCode::Space}) {
        if (Input::GetKeyDown(key)) return true;
    }
    return false;
}

bool LocationService::isEnabledByUser() { return S().locationEnabledByUser; }
void LocationService::SetEnabledByUser(bool value) { S().locationEnabledByUser = value; }
LocationServiceStatus LocationService::status() { return S().locationStatus; }
const LocationInfo& LocationService::lastData() { return S().location; }
void LocationService::SetLastData(LocationInfo value) { S().location = value; }
// The status is settled at once and Initializing is never entered. It is computed only here, so
// allowing location after a failed start changes nothing until Start is called again.
void LocationService::Start() {
    S().locationStatus = S().locationEnabledByUser ? LocationServiceStatus::Running : LocationServiceStatus::Failed;
}
// The last location is kept, so lastData() still returns it after a stop.
void LocationService::Stop() { S().locationStatus = LocationServiceStatus::Stopped; }

bool Gyroscope::enabled() { return S().gyroEnabled; }
void Gyroscope::SetEnabled(bool value) { S().gyroEnabled = value; }
float Gyroscope::updateInterval() { return S().gyro.updateInterval; }
Quaternion Gyroscope::attitude() { return S().gyro.attitude; }
Vector3 Gyroscope::gravity() { return S().gyro.gravity; }
Vector3 Gyroscope::rotationRate() { return S().gyro.rotationRate; }
Vector3 Gyroscope::rotationRateUnbiased() { return S().gyro.rotationRateUnbiased; }
Vector3 Gyroscope::userAcceleration() { return S().gyro.userAcceleration; }
void Gyroscope::SetReadings(Readings value) { S().gyro = value; }

Vector3 Gyroscope::attitudeEulerAngles() {
    // Quaternion::Euler composes Z, then X, then Y; read the angles back from that rotation's matrix.
    const Quaternion q = attitude();
    // Five matrix entries are enough: m12 is minus sin x, m02 and m22 are sin y and cos y times
    // cos x, and m10 and m11 are sin z and cos z times cos x. The shared factor cancels inside
    // atan2.
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    // Rounding can push the value slightly past 1, where asin gives NaN, hence the clamp. asin
    // covers only -90 to 90 degrees, so a rotation built from (100, 0, 0) reads back as the
    // equivalent (80, 180, 180).
    const float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    // A quarter turn about y has y and w near 0.707, so m02 is 1 and m22 is 0; atan2 gives 90
    // degrees and the result is about (0, 90, 0).
    return {Degrees0To360(x), Degrees0To360(std::atan2(m02, m22)), Degrees0To360(std::atan2(m10, m11))};
}

bool Compass::enabled() { return S().compassEnabled; }
void Compass::SetEnabled(bool value) { S().compassEnabled = value; }
const Compass::Readings& Compass::readings() { return S().compass; }
void Compass::SetReadings(Readings value) { S().compass = value; }

} // namespace engine
