/*
 * Answers for the application's facts and its focus from one state. Facts are detected at the
 * first call of facts() and kept until SetFacts replaces them or Reset drops them; detection reads
 * the locale variables and the network interface folder. Focus takes a separate path: a listener
 * added during static initialisation writes each focus event into the state, and SetFocused writes
 * the same flag. The name functions are plain switches over the enums.
 */
#include "engine/diagnostics/ApplicationInfo.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/diagnostics/detail/ProcFiles.h"

namespace engine {

// There is no default label, so a compiler that warns about unhandled enumerators points at a
// member added without a name. The texts are literals and may be kept; a caller must expect null
// for a number cast from outside the enum.
const char* EnumName(SystemLanguage value) {
    switch (value) {
    case SystemLanguage::Unknown:
        return "Unknown";
    case SystemLanguage::Arabic:
        return "Arabic";
    case SystemLanguage::Chinese:
        return "Chinese";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
        return "ChineseTraditional";
    case SystemLanguage::Dutch:
        return "Dutch";
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Indonesian:
        return "Indonesian";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Korean:
        return "Korean";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Russian:
        return "Russian";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Thai:
        return "Thai";
    case SystemLanguage::Turkish:
        return "Turkish";
    case SystemLanguage::Vietnamese:
        return "Vietnamese";
    }
    return nullptr;
}

const char* EnumName(NetworkReachability value) {
    switch (value) {
    case NetworkReachability::NotReachable:
        return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    return nullptr;
}

// The values have a gap: High is 4, so a cast of 3 matches no case and gives null.
const char* EnumName(ThreadPriority value) {
    switch (value) {
    case ThreadPriority::Low:
        return "Low";
    case ThreadPriority::BelowNormal:
        return "BelowNormal";
    case ThreadPriority::Normal:
        return "Normal";
    case ThreadPriority::High:
        return "High";
    }
    return nullptr;
}

const char* EnumName(ApplicationInstallMode value) {
    switch (value) {
    case ApplicationInstallMode::Unknown:
        return "Unknown";
    case ApplicationInstallMode::Store:
        return "Store";
    case ApplicationInstallMode::DeveloperBuild:
        return "DeveloperBuild";
    case ApplicationInstallMode::Adhoc:
        return "Adhoc";
    case ApplicationInstallMode::Enterprise:
        return "Enterprise";
    case ApplicationInstallMode::Editor:
        return "Editor";
    }
    return nullptr;
}

const char* EnumName(ApplicationSandboxType value) {
    switch (value) {
    case ApplicationSandboxType::Unknown:
        return "Unknown";
    case ApplicationSandboxType::NotSandboxed:
        return "NotSandboxed";
    case ApplicationSandboxType::Sandboxed:
        return "Sandboxed";
    case ApplicationSandboxType::SandboxBroken:
        return "SandboxBroken";
    }
    return nullptr;
}

namespace {

constexpr const char* kNetworkFolder = "/sys/class/net";

struct State {
    // Empty means not detected yet; facts() fills it on demand.
    std::optional<ApplicationFacts> facts;
    bool focused = true;
    bool subscribed = false;
};

// A function-local static, so the subscription below and initialisers in other source files find
// it built whichever runs first.
State& S() {
    static State state;
    return state;
}

// Adds the listener once, however often it is called; the flag keeps later calls from adding
// another.
void FollowFocus() {
    State& state = S();
    if (state.subscribed) return;
    state.subscribed = true;
    Application::focusChanged().Add([](bool hasFocus) { S().focused = hasFocus; });
}

// Focus events come before any page asks.
[[maybe_unused]] const bool s_followingFocus = (FollowFocus(), true);

// The locale's language part ("zh_CN.UTF-8" -> "zh", region "CN").
SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Without a separator find_first_of gives npos and the whole text is kept, so "ja" stays "ja".
    // "C.UTF-8" is cut to "C", which matches no entry and ends as Unknown.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    std::string_view region;
    if (const auto underscore = locale.find('_'); underscore != std::string_view::npos) {
        region = locale.substr(underscore + 1);
        // Cuts the encoding or modifier off the region: "zh_TW.Big5" leaves "TW.Big5" after the
        // underscore and "TW" here.
        region = region.substr(0, region.find_first_of(".@"));
    }
    struct Entry {
        std::string_view code;
        SystemLanguage language;
    };
    // Codes are compared exactly, case included. Chinese is absent because its result depends on
    // the region and is settled before the table is searched.
    static constexpr Entry kLanguages[] = {
        {"ar", SystemLanguage::Arabic},     {"nl", SystemLanguage::Dutch},    {"en", SystemLanguage::English},
        {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},   {"id", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean},
        {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},  {"es", SystemLanguage::Spanish},
        {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},  {"vi", SystemLanguage::Vietnamese},
    };
    // Region decides the script: "zh_HK" gives ChineseTraditional, while "zh" alone or with a
    // region not listed here gives plain Chinese.
    if (language == "zh") {
        if (region == "CN" || region == "SG") return SystemLanguage::ChineseSimplified;
        if (region == "TW" || region == "HK" || region == "MO") return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    for (const Entry& entry : kLanguages) {
        if (entry.code == language) return entry.language;
    }
    return SystemLanguage::Unknown;
}

NetworkReachability DetectReachability() {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the result is NotReachable.
    for (const auto& entry : std::filesystem::directory_iterator(kNetworkFolder, ec)) {
        // The loopback interface reaches only this machine, so it must not count as a network.
        if (entry.path().filename() == "lo") continue;
        // An interface whose state gives no line counts as not up, and so does any text other than
        // exactly "up".
        if (diagnostics_detail::ReadFirstLine(entry.path() / "operstate").value_or("") == "up") {
            // The first interface that is up settles the answer, whatever its kind. Detection
            // never yields the carrier value; that one can only come through SetFacts.
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

} // namespace

ApplicationFacts ApplicationInfo::Detect() {
    ApplicationFacts facts;
    // The order is the POSIX precedence. The first variable that is set and not empty decides,
    // even when its language is unknown: LC_ALL=C with LANG=de_DE gives Unknown, not German.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            facts.systemLanguage = LanguageFromLocale(value);
            break;
        }
    }
    facts.internetReachability = DetectReachability();
    return facts;
}

const ApplicationFacts& ApplicationInfo::facts() {
    State& state = S();
    // Detection runs once, so a network change afterwards shows only after a Reset. The returned
    // reference points into the optional and must not be used past a Reset.
    if (!state.facts) state.facts = Detect();
    return *state.facts;
}

void ApplicationInfo::SetFacts(ApplicationFacts value) { S().facts = std::move(value); }

// Only drops the facts; the next facts() call detects them again. The subscribed flag stays set
// because the listener is still attached, and clearing it would add a second one.
void ApplicationInfo::Reset() {
    S().facts.reset();
    S().focused = true;
}

bool ApplicationInfo::isMobilePlatform() {
    const RuntimePlatform platform = Application::platform();
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

bool ApplicationInfo::isFocused() {
    // Normally a no-op; it covers a call from another file's static initialiser that runs before
    // this file has subscribed.
    FollowFocus();
    return S().focused;
}

void ApplicationInfo::SetFocused(bool value) {
    FollowFocus();
    // Holds only until the next focus event, whose listener writes the same flag.
    S().focused = value;
}

std::string ApplicationInfo::currentDirectory() {
    // The error code keeps current_path from throwing, for instance when the folder has been
    // deleted; the result is then an empty text.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::current_path(ec);
    return ec ? std::string() : path.string();
}

} // namespace engine
