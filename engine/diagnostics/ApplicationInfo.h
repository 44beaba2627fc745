#pragma once
// Application and environment facts beyond engine/app/Application.h: company, language, build ids,
// network reachability, installation, focus and the folders a debug page shows. Language, reachability
// and the working folder are read from this machine; focus follows the frame loop's focus events; the
// rest start neutral (empty texts, false, the unknown member). Tests override them. Main thread only.

#include <string>

namespace engine {

// Each has an EnumName giving the member's name (null for a value outside it).
enum class SystemLanguage {
    Unknown = 0,
    Arabic,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Dutch,
    English,
    French,
    German,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Thai,
    Turkish,
    Vietnamese
};
const char* EnumName(SystemLanguage value);

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};
const char* EnumName(NetworkReachability value);

enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };
const char* EnumName(ThreadPriority value);

enum class ApplicationInstallMode { Unknown = 0, Store = 1, DeveloperBuild = 2, Adhoc = 3, Enterprise = 4, Editor = 5 };
const char* EnumName(ApplicationInstallMode value);

enum class ApplicationSandboxType { Unknown = 0, NotSandboxed = 1, Sandboxed = 2, SandboxBroken = 3 };
const char* EnumName(ApplicationSandboxType value);

struct ApplicationFacts {
    std::string companyName;
    SystemLanguage systemLanguage = SystemLanguage::Unknown;
    std::string cloudProjectId; // empty: not linked to a cloud project
    std::string buildGUID;      // empty: not stamped by the build
    NetworkReachability internetReachability = NetworkReachability::NotReachable;
    ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;
    bool isSplashScreenFinished = true; // there is no splash screen
    std::string installerName;
    ApplicationInstallMode installMode = ApplicationInstallMode::Unknown;
    ApplicationSandboxType sandboxType = ApplicationSandboxType::NotSandboxed;
    bool isConsolePlatform = false;
    bool isBatchMode = false;
    std::string consoleLogPath; // the engine's log file; empty: the console is not written to a file
};

class ApplicationInfo {
public:
    // The facts in force: this machine's (read once) unless a test set others.
    static const ApplicationFacts& facts();
    static void SetFacts(ApplicationFacts value);
    // Back to this machine's facts; focus back to true.
    static void Reset();
    // Reads this machine's facts now: the language from LC_ALL / LC_MESSAGES / LANG, reachability from the
    // network interfaces that are up (other than loopback).
    static ApplicationFacts Detect();

    // Whether the running platform (Application::platform) is a phone.
    static bool isMobilePlatform();
    // Whether the application has the focus: true at start, then as the last focus event said.
    static bool isFocused();
    static void SetFocused(bool value);
    // The process's working folder.
    static std::string currentDirectory();
};

} // namespace engine
