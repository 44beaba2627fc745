#pragma once
// Application and screen settings, folders, quitting and the low-memory warning.
// Tests and the program's command line set them.

#include <string>

#include "engine/console/Debug.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace engine {

enum class RuntimePlatform {
    LinuxPlayer = 13,
    WindowsEditor = 7,
    LinuxEditor = 16,
    Android = 11,
    IPhonePlayer = 8,
    WebGLPlayer = 17,
};
const char* ToString(RuntimePlatform platform);

class Application {
public:
    static int targetFrameRate(); // -1: as fast as possible
    static void SetTargetFrameRate(int value);
    static bool runInBackground();
    static void SetRunInBackground(bool value);
    static bool isPlaying() { return true; }
    static bool isEditor();
    static void SetIsEditor(bool value);
    static bool isDevelopmentBuild(); // a development (debug) build
    static void SetIsDevelopmentBuild(bool value);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform value);
    static const std::string& version(); // the application's version string
    static void SetVersion(std::string value);
    static const std::string& engineVersion();
    static const std::string& identifier(); // application identifier ("com.company.product")
    static void SetIdentifier(std::string value);
    static const std::string& productName();
    static void SetProductName(std::string value);

    // Folders: the read-only application data, streaming assets, persistent data and temporary cache.
    static const std::string& dataPath();
    static void SetDataPath(std::string value);
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string value);
    static const std::string& persistentDataPath(); // created on first use
    static void SetPersistentDataPath(std::string value);
    static const std::string& temporaryCachePath(); // created on first use
    static void SetTemporaryCachePath(std::string value);

    // Asks the frame loop to end after the current frame.
    static void Quit();
    static bool IsQuitRequested();

    static Event<>& lowMemory();
    static void RaiseLowMemory(); // the device's warning, raised on the main thread
    // (message, stackTrace, type), always raised on the main thread.
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
    static Event<bool>& focusChanged();

    // Restores every setting except the folders; for tests.
    static void ResetSettings();

private:
    friend class Player;
    static void ClearQuitRequest();
};

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};
// The member's name ("LandscapeLeft"); "Unknown" for a value outside the enumeration.
const char* ToString(ScreenOrientation orientation);

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    static float dpi(); // 0 when the device reports none
    static void SetDpi(float value);
    static Rect safeArea();
    static void SetSafeArea(Rect value);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation value);
    static bool autorotateToPortrait, autorotateToPortraitUpsideDown, autorotateToLandscapeLeft,
        autorotateToLandscapeRight;
    static void ResetSettings();
};

} // namespace engine
