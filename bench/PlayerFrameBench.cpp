// One frame of the engine's frame loop with the start scene's framework
// components, beside the same loop over an empty scene.

#include <benchmark/benchmark.h>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneFile.h"

namespace {

// Puts the player into the same known state before each benchmark and loads the given scene in
// place of whatever was there.
void LoadJsonScene(const nlohmann::json& scene) {
    engine::Player::Reset();
    engine::Debug::SetSinkQuiet(true);
    // A manual step of 1/60 s, about 16.7 ms, keeps the simulated time per frame independent of
    // how long the frame really takes.
    engine::Player::Instance().clock().SetManual(1.0f / 60);
    engine::SceneManager::LoadSceneFromJsonAsync(scene, "Bench", "", engine::LoadSceneMode::Single);
    // The load is asynchronous, so it is driven to its end here, before the caller's timed loop
    // starts.
    engine::Player::Instance().RunFrames(2);
}

void BM_EmptyFrameLoop(benchmark::State& state) {
    LoadJsonScene({{"objects", nlohmann::json::array()}});
    for (auto _ : state) engine::Player::Instance().Frame();
    engine::Player::Reset();
}
BENCHMARK(BM_EmptyFrameLoop);

void BM_InitSceneFrame(benchmark::State& state) {
    const char* data = std::getenv("CLIENT_DATA_PATH");
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const std::string folder = data ? data : CLIENT_DEMO_DATA;
    LoadJsonScene(engine::SceneFile::ReadJson(std::filesystem::path(folder) / "Scenes" / "Init.scene.json"));
    for (auto _ : state) engine::Player::Instance().Frame();
    engine::Player::Reset();
}
BENCHMARK(BM_InitSceneFrame);

} // namespace
