// The client executable: loads the application data folder, starts the scene
// with build index 0 (or the one named by --start-scene) and runs the frame loop
// until the application quits or the frame limit is reached.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ClientOptions.h"
#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneFile.h"

int main(int argc, char** argv) {
    client::ClientOptions options;
    std::string error;
    if (!client::ParseClientOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "client: %s\n%s", error.c_str(), client::ClientUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(client::ClientUsage().c_str(), stdout);
        return 0;
    }
    if (!client::ApplyClientOptions(options, error)) {
        std::fprintf(stderr, "client: %s\n", error.c_str());
        return 1;
    }
    if (!client::StartFirstScene(options, error)) {
        std::fprintf(stderr, "client: %s\n", error.c_str());
        return 1;
    }
    auto& player = engine::Player::Instance();
    if (options.fixedStep > 0) {
        player.clock().SetManual(options.fixedStep);
        player.RunFrames(options.frames < 0 ? 1 << 30 : options.frames);
    } else {
        player.Run(options.frames);
    }
    // A frame limit ends the run like a quit: components get their quit and destroy callbacks
    // (settings are saved, modules shut down).
    if (!player.HasQuit()) {
        engine::Application::Quit();
        player.Frame();
    }
    return 0;
}
