#pragma once
// Fixture of the tasks suites: a fresh frame loop and scheduler per test, a manual clock, the console's
// exception lines and the unobserved exceptions collected, and a check that no task frame outlives a test.

#include <exception>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/scene/Scene.h"
#include "packages/tasks/Tasks.h"

namespace tasks_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

using Log = std::vector<std::string>;

inline std::string MessageOf(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown";
    }
}

class TasksFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        tasks::Scheduler::Reset();
        engine::Player::Instance().clock().SetManual(kFrameSeconds);
        engine::Debug::SetSink([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Exception) consoleExceptions.push_back(message);
        });
        tasks::SetUnobservedExceptionHandler(
            [this](std::exception_ptr exception) { unobserved.push_back(MessageOf(exception)); });
    }

    void TearDown() override {
        engine::Player::Reset();
        tasks::Scheduler::Reset();
        tasks::SetUnobservedExceptionHandler(nullptr);
        engine::Debug::SetSink(nullptr);
        EXPECT_EQ(tasks::Scheduler::PendingCount(), 0u);
        EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 0u) << "task frames outlived the test";
    }

    static void Frames(int n) { engine::Player::Instance().RunFrames(n); }
    static int FrameCount() { return engine::Time::frameCount(); }
    static void SetTimeScale(float scale) { engine::Player::Instance().clock().SetTimeScale(scale); }

    // Behaviours need a loaded scene; loading takes the first frame.
    static void LoadEmptyScene() {
        engine::SceneManager::LoadSceneFromJsonAsync(nlohmann::json{{"objects", nlohmann::json::array()}}, "Test", "",
                                                     engine::LoadSceneMode::Single);
        Frames(1);
    }

    std::vector<std::string> consoleExceptions; // exception-type console lines
    std::vector<std::string> unobserved;        // messages handed to the unobserved-exception handler
};

} // namespace tasks_test
