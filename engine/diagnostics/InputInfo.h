#pragma once
// Input facts beyond the keys of engine/app/Input.h and the mouse and touches of engine/ui/PointerInput.h:
// typing and composition, motion sensors and the location service. This machine has no sensors, so the
// facts start neutral (sensors off); tests and a device bridge set them. Main thread only.
//
// Sections: [enumerations] [input facts] [sensors and services]

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// ---- [enumerations] ----
// Each has an EnumName giving the member's name (null for a value outside it), as Utility::Text::Format
// prints enumerations.

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};
const char* EnumName(DeviceOrientation value);

enum class IMECompositionMode { Auto = 0, On = 1, Off = 2 };
const char* EnumName(IMECompositionMode value);

enum class LocationServiceStatus { Stopped = 0, Initializing = 1, Running = 2, Failed = 3 };
const char* EnumName(LocationServiceStatus value);

// ---- [input facts] ----

// One accelerometer reading of the frame.
struct AccelerationEvent {
    Vector3 acceleration; // in g
    float deltaTime = 0;  // seconds since the previous reading
};

struct InputFacts {
    bool backButtonLeavesApp = false;
    DeviceOrientation deviceOrientation = DeviceOrientation::Unknown;
    bool mousePresent = true;
    Vector2 mouseScrollDelta; // lines this frame
    bool anyKey = false;      // a key is held (mouse buttons are added by InputInfo::anyKey)
    bool anyKeyDown = false;  // one went down this frame (keys and mouse buttons are added by anyKeyDown)
    std::string inputString;  // characters typed this frame (UTF-8)
    bool imeIsSelected = false;
    IMECompositionMode imeCompositionMode = IMECompositionMode::Auto;
    bool compensateSensors = true;
    Vector2 compositionCursorPos;
    std::string compositionString;
    bool touchSupported = false;
    bool touchPressureSupported = false;
    bool stylusTouchSupported = false;
    bool simulateMouseWithTouches = true;
    bool multiTouchEnabled = true;
    Vector3 acceleration;                              // the last reading, in g
    std::vector<AccelerationEvent> accelerationEvents; // the readings of this frame, oldest first
};

class InputInfo {
public:
    // The facts in force (neutral until set).
    static const InputFacts& facts();
    static void SetFacts(InputFacts value);
    // Back to the neutral facts; also resets the location service, gyroscope and compass.
    static void Reset();
    // Whether a key or mouse button is held: the facts' anyKey or a held mouse button.
    static bool anyKey();
    // Whether one went down this frame: the facts' anyKeyDown, a mouse button or a key of engine::KeyCode.
    static bool anyKeyDown();
};

// ---- [sensors and services] ----

// The last location reading.
struct LocationInfo {
    float latitude = 0, longitude = 0;                  // degrees
    float altitude = 0;                                 // metres
    float horizontalAccuracy = 0, verticalAccuracy = 0; // metres
    double timestamp = 0;                               // seconds since 1970
};

class LocationService {
public:
    // Whether the user allows location; false on this machine until a device bridge or test says so.
    static bool isEnabledByUser();
    static void SetEnabledByUser(bool value);
    static LocationServiceStatus status();
    // The last reading; meaningful only while the status is Running.
    static const LocationInfo& lastData();
    static void SetLastData(LocationInfo value);
    // Running when the user allows location, Failed otherwise.
    static void Start();
    // Stopped.
    static void Stop();
};

class Gyroscope {
public:
    static bool enabled();
    static void SetEnabled(bool value);
    static float updateInterval(); // seconds between readings
    static Quaternion attitude();
    // The attitude as Euler angles in degrees (the order Quaternion::Euler composes), each in [0, 360).
    static Vector3 attitudeEulerAngles();
    static Vector3 gravity();              // in g
    static Vector3 rotationRate();         // radians per second
    static Vector3 rotationRateUnbiased(); // radians per second
    static Vector3 userAcceleration();     // in g
    // The readings, for a device bridge or a test.
    struct Readings {
        float updateInterval = 0;
        Quaternion attitude;
        Vector3 gravity, rotationRate, rotationRateUnbiased, userAcceleration;
    };
    static void SetReadings(Readings value);
};

class Compass {
public:
    static bool enabled();
    static void SetEnabled(bool value);
    struct Readings {
        float headingAccuracy = 0; // degrees
        float magneticHeading = 0; // degrees
        Vector3 rawVector;         // microteslas
        double timestamp = 0;      // seconds since 1970
        float trueHeading = 0;     // degrees
    };
    static const Readings& readings();
    static void SetReadings(Readings value);
};

} // namespace engine
