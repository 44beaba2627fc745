/*
 * Base fixture that brings the process-wide engine and framework state to a known start and puts
 * it back afterwards. SetUp resets the player, captures the console and loads an empty scene; a
 * test then loads its own scene or creates objects, advances frames and searches the captured
 * lines. The free functions at the end rebuild the decorated text of the default log helper, so
 * expectations can name just the message.
 */
#pragma once
// A reset engine with a captured console and an empty loaded scene, for framework tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/scene/Scene.h"
#include "framework/log/DefaultLogHelper.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"

namespace framework_test {

struct ConsoleLine {
    engine::LogType type;
    std::string message;
};

class FrameworkTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        engine::Application::ResetSettings();
        // Each frame advances by exactly 1/60 second whatever the machine's speed, so tests can
        // compare delta times.
        engine::Player::Instance().clock().SetManual(1.0f / 60);
        // Lines may come from any thread.
        engine::Debug::SetSink([this](engine::LogType type, const std::string& message) {
            std::lock_guard lock(linesMutex);
            lines.push_back({type, message});
        });
        // Restores the default decoration in case something earlier installed another helper;
        // InfoLine and its siblings depend on it.
        VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>());
        LoadEmptyScene();
    }

    void TearDown() override {
        // The frame after the shutdown lets the framework's objects be destroyed while the player
        // still exists; only then is the player reset.
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        engine::Player::Instance().RunFrames(1);
        engine::Player::Reset();
        VovavAzurav::ModuleImpSystem::Shutdown();
        // Removed late so that lines logged during teardown still have a target, but before the
        // fixture it captures is gone.
        engine::Debug::SetSink(nullptr);
        engine::Debug::SetSinkQuiet(false);
        VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>());
    }

    // Loads a scene from its JSON form and lets its objects wake (one frame).
    void LoadScene(const nlohmann::json& scene, const std::string& name = "Test") {
        // The load is asynchronous, so the scene is not there until the frame below has run.
        // Single mode replaces the current scene.
        engine::SceneManager::LoadSceneFromJsonAsync(scene, name, name + ".scene.json", engine::LoadSceneMode::Single);
        engine::Player::Instance().RunFrames(1);
    }
    void LoadEmptyScene() { LoadScene(nlohmann::json{{"objects", nlohmann::json::array()}}); }

    std::vector<std::string> Messages(engine::LogType type) const {
        std::vector<std::string> result;
        for (const auto& l : lines) {
            if (l.type == type) result.push_back(l.message);
        }
        return result;
    }
    // Needs the whole line including its colour tags; use LoggedContaining to match a fragment.
    bool Logged(engine::LogType type, const std::string& message) const {
        for (const auto& l : lines) {
            if (l.type == type && l.message == message) return true;
        }
        return false;
    }
    bool LoggedContaining(engine::LogType type, const std::string& part) const {
        for (const auto& l : lines) {
            if (l.type == type && l.message.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::mutex linesMutex;
    std::vector<ConsoleLine> lines;
};

inline std::string InfoLine(const std::string& text) {
    return "<color=gray><b>[INFO] ► </b></color> - <color=gray>" + text + "</color>";
}
inline std::string ErrorLine(const std::string& text) {
    return "<color=red><b>[ERROR] ► </b></color> - <color=red>" + text + "</color>";
}
// Unlike the other two, the label and the text have different colours.
inline std::string WarningLine(const std::string& text) {
    return "<color=#FF9400><b>[WARNING] ► </b></color> - <color=yellow>" + text + "</color>";
}

} // namespace framework_test
