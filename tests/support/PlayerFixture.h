#pragma once
// A gtest fixture for frame-driven tests: a reset engine::Player on a manual clock, an empty scene "Test"
// loaded from its JSON form, and the console captured. TearDown destroys everything the test made and puts
// back the console, the build's scene list, the folders the test set and the other engine-wide state.
// Before the objects are destroyed, the actions of every ProbeBehaviour are dropped (they may capture the
// test's locals); anything else that captures locals must be gone before the test returns.
//
//   class MyTest : public test_support::PlayerFixture {};
//   TEST_F(MyTest, Something) { engine::GameObject::Create("a"); RunFrames(2); EXPECT_TRUE(Logged(...)); }

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/scene/Scene.h"

namespace test_support {

struct LogLine {
    engine::LogType type;
    std::string message;
};

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float kFrameSeconds = 1.0f / 60.0f; // unscaled seconds per frame of the manual clock

    void SetUp() override;
    void TearDown() override;

    engine::Player& player() { return engine::Player::Instance(); }
    // Runs up to n frames; returns how many ran (fewer when the application quit).
    int RunFrames(int n) { return player().RunFrames(n); }

    // Loads a scene from its JSON form at once, in place of the loaded scenes. Its objects wake; none has
    // started yet. Returns the scene, or null when it failed to load (the error is in the log).
    engine::Scene* LoadScene(const nlohmann::json& scene, const std::string& name = "Test");
    // A scene JSON with the given root objects.
    static nlohmann::json SceneJson(nlohmann::json objects);

    // Folders for this test only; put back to their defaults in TearDown.
    void SetDataFolder(const std::string& path);
    void SetPersistentFolder(const std::string& path);

    // Console lines so far, from any thread, in order.
    std::vector<LogLine> Logs() const;
    std::vector<std::string> Messages(engine::LogType type) const;
    // True when a line of this type contains `part`.
    bool Logged(engine::LogType type, std::string_view part) const;
    void ClearLogs();

private:
    mutable std::mutex m_logMutex;
    std::vector<LogLine> m_logs;
    std::vector<std::string> m_savedBuildScenes;
    bool m_dataFolderSet = false;
    bool m_persistentFolderSet = false;
};

} // namespace test_support
