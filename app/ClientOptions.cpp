/*
 * Carries the client from its command line to a running first scene in three steps that depend on
 * each other's order. Parsing only fills the options struct; applying it writes the engine's
 * process-wide folders, flags and scene list; starting then loads from that list. Each step
 * returns false with a message in `error` at the first problem, and settings made before that
 * point stay in place.
 */
#include "app/ClientOptions.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneFile.h"
#include "host/GameSceneManager.h"
#include "startup/config/GlobalDefine.h"

namespace client {
namespace {

constexpr const char* kBuildScenesFile = "BuildScenes.json"; // the build's scene list in the data folder

// The number must fill the whole text: for "12x" the parse succeeds but stops at 'x', so the end
// check refuses it. Empty text, a leading space or '+', and values too large for an int are
// refused too.
bool ParseInt(const std::string& text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Same whole-text rule as ParseInt. Exponents such as "1e-2" are accepted, and so is "nan", which
// the caller has to rule out.
bool ParseFloat(const std::string& text, float& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Runs before SetDataPath, so the fallback is the engine's own folder. A variable that is set but
// empty still wins over it, and the folder check in ApplyClientOptions then fails.
std::string DefaultDataPath() {
    if (const char* env = std::getenv("CLIENT_DATA_PATH")) return env;
    return engine::Application::dataPath();
}

} // namespace

std::string ClientUsage() {
    return "usage: client [options]\n"
           "  --data DIR         application data folder (default: $CLIENT_DATA_PATH, else Data next to the program)\n"
           "  --persistent DIR   persistent-data folder (default: $CLIENT_PERSISTENT_PATH, else persistent next to "
           "the program)\n"
           "  --cache DIR        temporary-cache folder (default: $CLIENT_CACHE_PATH, else cache next to the program)\n"
           "  --frames N         stop after N frames (default: run until the application quits)\n"
           "  --fixed-step S     advance the clock S seconds a frame without pacing (default: real time)\n"
           "  --editor           run in editor (development) mode\n"
           "  --oss-path URL     development: content-server base URL (default: the build's setting)\n"
           "  --start-scene NAME development: start in this scene of the build's list (default: the first, \"Init\")\n"
           "  --help             show this text\n";
}

bool ParseClientOptions(int argc, char** argv, ClientOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves the loop's own index past it: with "--frames 10" at i
        // = 1 it reads argv[2] and leaves i at 2, so the loop goes on at 3. The value is taken as
        // it stands, even if it looks like an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later on the line still ends in an error
            // rather than the help text.
            options.help = true;
        } else if (arg == "--data") {
            if (!value(options.dataPath)) return false;
        } else if (arg == "--persistent") {
            if (!value(options.persistentPath)) return false;
        } else if (arg == "--cache") {
            if (!value(options.cachePath)) return false;
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            // A negative count is refused, so "no limit" (-1) is reached only by leaving the
            // option out.
            if (!ParseInt(text, options.frames) || options.frames < 0) {
                error = "--frames needs a whole number of 0 or more, not '" + text + "'";
                return false;
            }
        } else if (arg == "--fixed-step") {
            if (!value(text)) return false;
            // Written as a negation because every comparison with NaN is false; `fixedStep <= 0`
            // would let "nan" through.
            if (!ParseFloat(text, options.fixedStep) || !(options.fixedStep > 0)) {
                error = "--fixed-step needs a number of seconds above 0, not '" + text + "'";
                return false;
            }
        } else if (arg == "--oss-path") {
            if (!value(options.ossPath)) return false;
            // rfind with position 0 tests the start of the text only. The match is case-sensitive.
            if (options.ossPath.rfind("http://", 0) != 0 && options.ossPath.rfind("https://", 0) != 0) {
                error = "--oss-path needs an http:// or https:// URL, not '" + options.ossPath + "'";
                return false;
            }
        } else if (arg == "--start-scene") {
            if (!value(options.startScene)) return false;
            // An empty name means "not given" to the later steps, which would quietly start scene
            // 0.
            if (options.startScene.empty()) {
                error = "--start-scene needs a scene name";
                return false;
            }
        } else if (arg == "--editor") {
            options.editor = true;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

bool ApplyClientOptions(const ClientOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    const std::string dataPath = options.dataPath.empty() ? DefaultDataPath() : options.dataPath;
    // With an error code the check reports failure as false instead of throwing. A plain file at
    // this path is refused as well.
    std::error_code ec;
    if (!fs::is_directory(dataPath, ec)) {
        error = "the data folder '" + dataPath + "' does not exist";
        return false;
    }
    // Made absolute so that a later change of working directory cannot move the data folder.
    engine::Application::SetDataPath(fs::absolute(dataPath).string());
    const char* persistent = std::getenv("CLIENT_PERSISTENT_PATH");
    const char* cache = std::getenv("CLIENT_CACHE_PATH");
    // The option wins over the environment variable; with neither, the setter is not called and
    // the engine's default stays.
    if (!options.persistentPath.empty()) {
        engine::Application::SetPersistentDataPath(options.persistentPath);
    } else if (persistent != nullptr) {
        engine::Application::SetPersistentDataPath(persistent);
    }
    if (!options.cachePath.empty()) {
        engine::Application::SetTemporaryCachePath(options.cachePath);
    } else if (cache != nullptr) {
        engine::Application::SetTemporaryCachePath(cache);
    }
    engine::Application::SetIsEditor(options.editor);
    if (!options.ossPath.empty() && !GlobalDefine::OverrideOssPath(options.ossPath)) {
        error = "the content-server base URL is already in use";
        return false;
    }
    try {
        // Reads through the engine's data path, so SetDataPath must have run.
        const auto list = engine::SceneFile::ReadJson(fs::path(engine::Application::dataPath()) / kBuildScenesFile);
        if (!list.is_array())
            throw engine::SceneFileError(std::string(kBuildScenesFile) + " must be an array of scene paths");
        std::vector<std::string> scenes;
        for (const auto& entry : list) {
            if (!entry.is_string())
                throw engine::SceneFileError(std::string(kBuildScenesFile) + ": every entry must be a text");
            scenes.push_back(entry.get<std::string>());
        }
        // Reached only when every entry passed, so a bad file leaves the earlier scene list
        // untouched.
        engine::SceneManager::SetBuildScenes(std::move(scenes));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Looks the name up in the list just set; a negative index means it is not there.
    if (!options.startScene.empty() && engine::SceneManager::GetBuildIndexByName(options.startScene) < 0) {
        error = "the start scene '" + options.startScene + "' is not in " + kBuildScenesFile;
        return false;
    }
    return true;
}

bool StartFirstScene(const ClientOptions& options, std::string& error) {
    if (options.startScene.empty()) {
        engine::SceneManager::LoadScene(0);
    } else {
        engine::SceneManager::LoadScene(options.startScene);
    }
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    // LoadScene's outcome is judged by its effect: some scene must be loaded and one must be
    // active.
    if (engine::SceneManager::sceneCount() == 0 || scene == nullptr) {
        error = "the start scene could not be loaded (see the log above)";
        return false;
    }
    // Until the start-up chain exists, a scene started directly gets the call the chain makes after loading it.
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        // Only the first loading screen found is started. A scene without one still counts as
        // started.
        if (auto* loadingScreen = root->GetComponentInChildren<GameSceneManager>()) {
            loadingScreen->DoStart();
            break;
        }
    }
    return true;
}

} // namespace client
