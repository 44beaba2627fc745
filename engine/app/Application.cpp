/*
 * Holds the process-wide application and screen settings behind static accessors. Two
 * function-local statics store the values, one for the application and one for the screen, and
 * setters overwrite them in place. Folder paths are worked out on first read unless they were set
 * before. Quitting is just a flag here, which the player's frame loop polls and clears. The events
 * are created on first use, and raising them is left to the callers, apart from the low-memory
 * one.
 */
#include "engine/app/Application.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

constexpr int kDefaultScreenWidth = 1080;
constexpr int kDefaultScreenHeight = 1920;
constexpr const char* kEngineVersion = "1.0.0";

// The member initialisers are the defaults, and ResetSettings reads the three strings back from a
// fresh instance. The folder paths start empty, which marks them as not yet worked out.
struct AppState {
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string version = "1.0.0";
    std::string identifier = "com.client.demo";
    std::string productName = "client";
    std::string dataPath, streamingAssetsPath, persistentDataPath, temporaryCachePath;
    // Atomic, so a quit may be requested on one thread and polled on another. The other fields
    // have no such protection and need their readers and writers on one thread, or synchronised by
    // the caller.
    std::atomic<bool> quitRequested{false};
};

// Constructed on the first call, so static initialisers in other source files can use the settings
// whatever order they run in.
AppState& App() {
    static AppState state;
    return state;
}

struct ScreenState {
    int width = kDefaultScreenWidth;
    int height = kDefaultScreenHeight;
    float dpi = 0;
    // Covers the full default screen, 1080 by 1920 from the origin, until SetSafeArea replaces it.
    Rect safeArea{0, 0, static_cast<float>(kDefaultScreenWidth), static_cast<float>(kDefaultScreenHeight)};
    int sleepTimeout = SleepTimeout::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};

ScreenState& Scr() {
    static ScreenState state;
    return state;
}

// Resolves the link that Linux keeps to the running program, so default folders sit beside the
// executable and do not depend on where it was started. If the link cannot be read, the working
// directory is used.
std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

// Fills `value` in place when it is empty, so the default is worked out once and the returned
// reference points at the stored setting. For a program in /opt/game, "cache" gives
// /opt/game/cache.
const std::string& Folder(std::string& value, const char* defaultName, bool create) {
    if (value.empty()) value = (std::filesystem::path(ExecutableFolder()) / defaultName).string();
    // Runs on each read, so a folder deleted meanwhile is made again. The error code keeps a
    // failure from throwing; the path is returned either way, and a caller learns of the failure
    // when it uses the folder.
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(value, ec);
    }
    return value;
}

} // namespace

const char* ToString(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::WindowsEditor:
        return "WindowsEditor";
    case RuntimePlatform::LinuxEditor:
        return "LinuxEditor";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::WebGLPlayer:
        return "WebGLPlayer";
    }
    // Reached by a number cast to the enumeration that matches no member.
    return "Unknown";
}

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int value) { App().targetFrameRate = value; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::SetRunInBackground(bool value) { App().runInBackground = value; }
bool Application::isEditor() { return App().isEditor; }
void Application::SetIsEditor(bool value) { App().isEditor = value; }
bool Application::isDevelopmentBuild() { return App().isDevelopmentBuild; }
void Application::SetIsDevelopmentBuild(bool value) { App().isDevelopmentBuild = value; }
RuntimePlatform Application::platform() { return App().platform; }
void Application::SetPlatform(RuntimePlatform value) { App().platform = value; }
const std::string& Application::version() { return App().version; }
void Application::SetVersion(std::string value) { App().version = std::move(value); }
// The static string gives the returned reference something lasting to point at, since the constant
// is a plain character array.
const std::string& Application::engineVersion() {
    static const std::string version = kEngineVersion;
    return version;
}
const std::string& Application::identifier() { return App().identifier; }
void Application::SetIdentifier(std::string value) { App().identifier = std::move(value); }
const std::string& Application::productName() { return App().productName; }
void Application::SetProductName(std::string value) { App().productName = std::move(value); }

const std::string& Application::dataPath() { return Folder(App().dataPath, "Data", false); }
void Application::SetDataPath(std::string value) { App().dataPath = std::move(value); }
// Derived from dataPath() on first read and then stored, so SetDataPath has to come before that
// read to have an effect here. The folder is not created.
const std::string& Application::streamingAssetsPath() {
    if (App().streamingAssetsPath.empty()) {
        App().streamingAssetsPath = (std::filesystem::path(dataPath()) / "StreamingAssets").string();
    }
    return App().streamingAssetsPath;
}
void Application::SetStreamingAssetsPath(std::string value) { App().streamingAssetsPath = std::move(value); }
const std::string& Application::persistentDataPath() { return Folder(App().persistentDataPath, "persistent", true); }
void Application::SetPersistentDataPath(std::string value) { App().persistentDataPath = std::move(value); }
const std::string& Application::temporaryCachePath() { return Folder(App().temporaryCachePath, "cache", true); }
void Application::SetTemporaryCachePath(std::string value) { App().temporaryCachePath = std::move(value); }

// Sets the flag and returns; the caller goes on, and the player acts on it at the end of a frame.
void Application::Quit() { App().quitRequested = true; }
bool Application::IsQuitRequested() { return App().quitRequested; }
void Application::ClearQuitRequest() { App().quitRequested = false; }

// A function-local static like the two events below, so subscribers may register during static
// initialisation.
Event<>& Application::lowMemory() {
    static Event<> event;
    return event;
}

void Application::RaiseLowMemory() { lowMemory().Invoke(); }

Event<const std::string&, const std::string&, LogType>& Application::logMessageReceived() {
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

Event<bool>& Application::focusChanged() {
    static Event<bool> event;
    return event;
}

// Goes field by field because the atomic member makes the struct non-assignable and because the
// folder paths must survive. A new setting has to be added here as well as to AppState.
void Application::ResetSettings() {
    AppState& a = App();
    a.targetFrameRate = -1;
    a.runInBackground = false;
    a.isEditor = false;
    a.isDevelopmentBuild = false;
    a.platform = RuntimePlatform::LinuxPlayer;
    const AppState defaults;
    a.version = defaults.version;
    a.identifier = defaults.identifier;
    a.productName = defaults.productName;
    a.quitRequested = false;
    Screen::ResetSettings();
}

bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;

int Screen::width() { return Scr().width; }
int Screen::height() { return Scr().height; }
// Changes the size alone; the safe area stays as it was until SetSafeArea is called.
void Screen::SetResolution(int width, int height) {
    Scr().width = width;
    Scr().height = height;
}
float Screen::dpi() { return Scr().dpi; }
void Screen::SetDpi(float value) { Scr().dpi = value; }
Rect Screen::safeArea() { return Scr().safeArea; }
void Screen::SetSafeArea(Rect value) { Scr().safeArea = value; }
int Screen::sleepTimeout() { return Scr().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { Scr().sleepTimeout = value; }
ScreenOrientation Screen::orientation() { return Scr().orientation; }
void Screen::SetOrientation(ScreenOrientation value) { Scr().orientation = value; }
void Screen::ResetSettings() {
    // The whole struct can be replaced at once, as it has no field to preserve. The autorotate
    // flags live outside it and are restored separately.
    Scr() = ScreenState();
    autorotateToPortrait = autorotateToPortraitUpsideDown = autorotateToLandscapeLeft = autorotateToLandscapeRight =
        true;
}

const char* ToString(ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
        return "AutoRotation";
    }
    return "Unknown";
}

} // namespace engine
