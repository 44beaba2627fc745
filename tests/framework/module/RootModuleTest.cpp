/*
 * Drives the framework's root component through whole scenes: waking, applying its settings, speed
 * control, low memory, module lookup and the three kinds of shutdown. Most tests load a scene
 * built by RootScene, let the player run frames, and then read the engine's settings or the
 * captured console. Destruction and loading take effect in a later frame, so a test runs one after
 * a shutdown before it expects objects to be gone. The last fixture adds scene files on disk,
 * which a restart needs in order to load scene 0 again.
 */
#include "framework/module/RootModule.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/Clock.h"
#include "framework/module/GameModule.h"
#include "framework/module/GameTime.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/Version.h"
#include "framework/utility/UtilityConverter.h"
#include "tests/framework/module/FrameworkTestScene.h"

namespace VovavAzurav {
// A second component module type for registration tests.
class TestComponentModule : public Module {
    ENGINE_TYPE(TestComponentModule)
};
// Registration goes by concrete type, so this class does not count as a duplicate of its base.
class TestDerivedComponentModule : public TestComponentModule {
    ENGINE_TYPE(TestDerivedComponentModule)
};
ENGINE_REGISTER_TYPE(VovavAzurav::TestComponentModule, "VovavAzurav.TestComponentModule", VovavAzurav::Module)
ENGINE_REGISTER_TYPE(VovavAzurav::TestDerivedComponentModule, "VovavAzurav.TestDerivedComponentModule",
                     VovavAzurav::TestComponentModule)
} // namespace VovavAzurav

namespace {

using namespace VovavAzurav;
using engine::LogType;
using framework_test::ErrorLine;
using framework_test::InfoLine;
using framework_test::WarningLine;

// Builds a scene with the root on one object and a GameModule on a child. The settings are the
// root's serialized fields by name, and those left out keep their defaults. The additional braces
// around components, children and objects matter: nlohmann::json reads a list of string and value
// pairs as an object, and the outer level keeps these as arrays.
nlohmann::json RootScene(nlohmann::json settings = nlohmann::json::object()) {
    return {{"objects",
             {{{"name", "Framework"},
               {"components", {{{"type", "VovavAzurav.RootModule"}, {"settings", settings}}}},
               {"children", {{{"name", "GM"}, {"components", {{{"type", "VovavAzurav.GameModule"}}}}}}}}}}};
}

class RootModuleTest : public framework_test::FrameworkTestScene {};

TEST_F(RootModuleTest, WakeLogsVersionsAndAppliesSettings) {
    engine::Application::SetVersion("3.4.5");
    // Zero means that the screen reports no density; the converter is then expected to hold 96.
    engine::Screen::SetDpi(0);
    // These values show that each field is read: the expected results below all follow from them,
    // and the second density test covers the default for sleeping.
    LoadScene(RootScene({{"m_FrameRate", 45}, {"m_GameSpeed", 0.5}, {"m_RunInBackground", false},
                         {"m_NeverSleep", false}}));
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("VovavAzurav Version: 2024.03.18")));
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("Game Version: 3.4.5 ()")));
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(engine::Application::runInBackground());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    EXPECT_FLOAT_EQ(Utility::Converter::ScreenDpi(), 96.0f);
    EXPECT_NE(ModuleSystem::GetModule<RootModule>(), nullptr);
    EXPECT_EQ(Version::GameVersion(), "3.4.5");
}

TEST_F(RootModuleTest, ScreenDensityIsTakenWhenReported) {
    engine::Screen::SetDpi(440);
    LoadScene(RootScene());
    EXPECT_FLOAT_EQ(Utility::Converter::ScreenDpi(), 440.0f);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
}

// Missing text and JSON helpers are logged as errors and carry the log helper's decoration.
// Version and log helper failures are raised as exceptions, which reach the console as undecorated
// text.
TEST_F(RootModuleTest, HelperFailuresFollowTheirRules) {
    struct Case {
        const char* field;
        const char* name;
        LogType type;
        std::string text;
    };
    const Case cases[] = {
        {"m_TextHelperTypeName", "VovavAzurav.NoSuchText", LogType::Error,
         ErrorLine("Can not find text helper type 'VovavAzurav.NoSuchText'.")},
        {"m_JsonHelperTypeName", "VovavAzurav.NoSuchJson", LogType::Error,
         ErrorLine("Can not find JSON helper type 'VovavAzurav.NoSuchJson'.")},
        {"m_VersionHelperTypeName", "VovavAzurav.NoSuchVersion", LogType::Exception,
         "Can not find version helper type 'VovavAzurav.NoSuchVersion'."},
        {"m_LogHelperTypeName", "VovavAzurav.NoSuchLog", LogType::Exception,
         "Can not find log helper type 'VovavAzurav.NoSuchLog'."},
        // A type that exists but cannot be created (abstract).
        {"m_LogHelperTypeName", "VovavAzurav.ModuleImp", LogType::Exception,
         "Can not create log helper instance 'VovavAzurav.ModuleImp'."},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a line from an earlier case cannot satisfy this one.
        lines.clear();
        LoadScene(RootScene({{c.field, c.name}}));
        EXPECT_TRUE(LoggedContaining(c.type, c.text)) << c.field << " " << c.name;
        // Each case loads a new root. The old one is shut down and given a frame to disappear, so
        // that the next registers as the first of its type.
        ModuleSystem::Shutdown(ShutdownType::None);
        engine::Player::Instance().RunFrames(1);
    }
}

TEST_F(RootModuleTest, AVersionHelperFailureEndsTheWakeBeforeTheVersionLines) {
    LoadScene(RootScene({{"m_VersionHelperTypeName", "VovavAzurav.Nope"}}));
    // The version lines come after the version helper in the wake, so their absence shows that the
    // exception ended it there.
    EXPECT_FALSE(LoggedContaining(LogType::Log, "VovavAzurav Version:"));
    // The component is registered (registration runs first).
    EXPECT_NE(ModuleSystem::GetModule<RootModule>(), nullptr);
}

TEST_F(RootModuleTest, SpeedControl) {
    LoadScene(RootScene());
    RootModule* root = ModuleSystem::GetModule<RootModule>();
    ASSERT_NE(root, nullptr);
    root->ResumeGame(); // not paused: nothing
    EXPECT_FLOAT_EQ(root->GameSpeed(), 1);
    // Negative speeds are raised to 0, which counts as paused.
    root->SetGameSpeed(-2);
    EXPECT_FLOAT_EQ(root->GameSpeed(), 0);
    EXPECT_TRUE(root->IsGamePaused());
    root->ResumeGame(); // PauseGame never ran: the remembered speed is 1
    EXPECT_FLOAT_EQ(root->GameSpeed(), 1);
    root->SetGameSpeed(2.5f);
    root->PauseGame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    // A second pause must not overwrite the remembered 2.5 with the current 0, or the resume below
    // would leave the game standing still.
    root->PauseGame();
    root->ResumeGame();
    EXPECT_FLOAT_EQ(root->GameSpeed(), 2.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.5f);
    struct Case {
        float speed;
        bool normal;
    };
    // Normal speed allows a small deviation from 1: a difference of 0.005 passes on either side,
    // and 0.02 does not.
    for (const Case c : {Case{1.005f, true}, Case{1.02f, false}, Case{0.995f, true}, Case{0.98f, false}}) {
        root->SetGameSpeed(c.speed);
        EXPECT_EQ(root->IsNormalGameSpeed(), c.normal) << c.speed;
    }
    root->SetGameSpeed(3);
    root->ResetNormalGameSpeed();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(RootModuleTest, GameTimeFollowsTheClockEveryFrame) {
    LoadScene(RootScene({{"m_GameSpeed", 2}}));
    engine::Player::Instance().RunFrames(3);
    EXPECT_FLOAT_EQ(GameTime::unscaledDeltaTime, 1.0f / 60);
    // The manual clock steps by 1/60 and the speed of 2 doubles only the scaled time; the unscaled
    // value above stays at 1/60.
    EXPECT_FLOAT_EQ(GameTime::deltaTime, 2.0f / 60);
    EXPECT_FLOAT_EQ(GameTime::frameCount, static_cast<float>(engine::Time::frameCount()));
}

TEST_F(RootModuleTest, LowMemoryWarningIsHandledOncePerRootAcrossRestarts) {
    LoadScene(RootScene());
    ModuleSystem::Shutdown(ShutdownType::None);
    engine::Player::Instance().RunFrames(1);
    LoadScene(RootScene());
    lines.clear();
    // If the first root had stayed attached to the event after its shutdown, this would log two
    // warnings. Comparing the whole list checks for exactly one.
    engine::Application::RaiseLowMemory();
    EXPECT_EQ(Messages(LogType::Warning), std::vector<std::string>{WarningLine("Low memory reported...")});
}

TEST_F(RootModuleTest, DuplicateComponentIsRefusedAndLookupsReturnTheFirst) {
    LoadScene(RootScene());
    auto* first = engine::GameObject::Create("m1")->AddComponent<TestComponentModule>();
    // The component itself is still created and returned; only its registration is refused.
    auto* second = engine::GameObject::Create("m2")->AddComponent<TestComponentModule>();
    auto* derived = engine::GameObject::Create("m3")->AddComponent<TestDerivedComponentModule>();
    EXPECT_TRUE(Logged(LogType::Error,
                       ErrorLine("VovavAzurav component type 'VovavAzurav.TestComponentModule' is already exist.")));
    EXPECT_NE(second, first);
    EXPECT_EQ(ModuleSystem::GetModule<TestComponentModule>(), first);
    EXPECT_EQ(ModuleSystem::GetModule<TestDerivedComponentModule>(), derived);
    // Lookup by text accepts both the short class name and the full registered name, and an
    // unknown name gives null without raising.
    EXPECT_EQ(ModuleSystem::GetModule("TestComponentModule"), first);
    EXPECT_EQ(ModuleSystem::GetModule("VovavAzurav.TestComponentModule"), first);
    EXPECT_EQ(ModuleSystem::GetModule("Nothing"), nullptr);
    ModuleSystem::RegisterModule(nullptr);
    EXPECT_TRUE(Logged(LogType::Error, ErrorLine("Engine Module is invalid.")));
}

TEST_F(RootModuleTest, GameModuleNamesItsObjectAndCachesAccessorsUntilShutdown) {
    LoadScene(RootScene());
    engine::Player::Instance().RunFrames(1);
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("GameModule Active")));
    // The scene calls this object "GM", so finding it under the new name shows that the component
    // renamed it.
    ASSERT_NE(engine::GameObject::Find("[GameModule]"), nullptr);
    RootModule* root = GameModule::Base();
    EXPECT_EQ(root, ModuleSystem::GetModule<RootModule>());
    EXPECT_EQ(GameModule::Get<RootModule>(), root);

    ModuleSystem::Shutdown(ShutdownType::None);
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("Shutdown VovavAzurav (None)...")));
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("GameModule Shutdown")));
    engine::Player::Instance().RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("[GameModule]"), nullptr);
    // Not registered any more: the accessor's assertion raises.
    EXPECT_THROW(GameModule::Base(), std::runtime_error);
    LoadScene(RootScene());
    // The accessor had cached the first root. After the restart it must return the new one and not
    // the pointer from before the shutdown.
    EXPECT_EQ(GameModule::Base(), ModuleSystem::GetModule<RootModule>());
}

// A data folder with a build list whose scene 0 holds the root.
class ShutdownModesTest : public RootModuleTest {
protected:
    void SetUp() override {
        RootModuleTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("client-root-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Scenes");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before any scene load reads it.
        std::ofstream(folder / "Scenes" / "Init.scene.json") << RootScene().dump();
        previousData = engine::Application::dataPath();
        engine::Application::SetDataPath(folder.string());
        // The path is relative to the data folder set above, and its position in the list makes it
        // scene 0.
        engine::SceneManager::SetBuildScenes({"Scenes/Init.scene.json"});
    }
    void TearDown() override {
        // The base teardown still runs a frame, so the data path and the files are kept until it
        // has finished.
        RootModuleTest::TearDown();
        engine::Application::SetDataPath(previousData);
        engine::SceneManager::SetBuildScenes({});
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::string previousData;
};

TEST_F(ShutdownModesTest, RestartStartsTheFrameworkAgainFromSceneZero) {
    engine::SceneManager::LoadScene(0);
    engine::Player::Instance().RunFrames(2);
    RootModule* firstRoot = ModuleSystem::GetModule<RootModule>();
    ASSERT_NE(firstRoot, nullptr);
    // A tracking reference that compares equal to null once the component is destroyed, which a
    // raw pointer could not show.
    engine::Ref<RootModule> oldRoot(firstRoot);
    // The first start logged the same version line, so it is dropped here; finding it later proves
    // a second wake.
    lines.clear();

    ModuleSystem::Shutdown(ShutdownType::Restart);
    engine::Player::Instance().RunFrames(2);
    EXPECT_EQ(oldRoot, nullptr);
    RootModule* newRoot = ModuleSystem::GetModule<RootModule>();
    ASSERT_NE(newRoot, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Init");
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("Shutdown VovavAzurav (Restart)...")));
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("VovavAzurav Version: 2024.03.18")));
    // Only the new root is registered: the old one is gone, and the scene's GameModule is not
    // counted as a module.
    EXPECT_EQ(ModuleSystem::Count(), 1);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

TEST_F(ShutdownModesTest, QuitAsksTheApplicationToQuit) {
    engine::SceneManager::LoadScene(0);
    engine::Player::Instance().RunFrames(1);
    ModuleSystem::Shutdown(ShutdownType::Quit);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // RunFrames returns how many frames it ran. Five are asked for, but the player stops after the
    // one that handles the quit request.
    EXPECT_EQ(engine::Player::Instance().RunFrames(5), 1);
    EXPECT_TRUE(engine::Player::Instance().HasQuit());
}

} // namespace
