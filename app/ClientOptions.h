#pragma once
// Command-line options of the client executable.

#include <string>

namespace client {

struct ClientOptions {
    std::string dataPath;       // application data folder (scenes, built-in resources, streaming assets)
    std::string persistentPath; // persistent-data folder; default: "persistent" next to the executable
    std::string cachePath;      // temporary-cache folder; default: "cache" next to the executable
    int frames = -1;            // frame limit; -1 runs until the application quits
    float fixedStep = 0;        // > 0: step the clock by this many seconds a frame, unpaced (tests, demos)
    bool editor = false;        // run as the editor (development mode)
    std::string ossPath;        // development: content-server base URL in place of the build's
    std::string startScene;     // development: the build scene to start in by name; empty: the scene of index 0
    bool help = false;
};

// Parses argv; false with `error` naming the bad option or value.
bool ParseClientOptions(int argc, char** argv, ClientOptions& options, std::string& error);
// The --help text with every option and its default.
std::string ClientUsage();
// Sets the engine's folders and flags and reads the build's scene list from the data folder. A start scene
// that is not in the build's list is refused.
bool ApplyClientOptions(const ClientOptions& options, std::string& error);
// Loads the start scene (index 0, or the named one). A loaded scene with a loading screen (GameSceneManager)
// is started as the start-up chain starts it. False when the scene could not be loaded (see the log).
bool StartFirstScene(const ClientOptions& options, std::string& error);

} // namespace client
