/*
 * Runs SettingModule inside scenes described in JSON, and SettingManager on its own. The scene's
 * settings choose the helper type, and the module passes its calls on to that helper. With the
 * default helper the file is loaded once the module starts and written when the module is
 * destroyed or the module system shuts down, so the tests plant a file before loading a scene and
 * read it after the end. The helper is a scene object that can be destroyed before the manager,
 * and several checks concern that order.
 */
#include "framework/setting/SettingModule.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/setting/DefaultSettingHelper.h"
#include "framework/setting/PreferencesSettingHelper.h"
#include "framework/setting/SettingManager.h"
#include "tests/framework/setting/SettingFileFixture.h"
#include "tests/framework/setting/SettingTestSupport.h"

namespace {

using namespace VovavAzurav;
using engine::LogType;
using framework_test::ErrorLine;
using setting_test::Hex;
using setting_test::HexOf;
using setting_test::ToHex;

// The default empty object leaves the module's own values in place, which select
// DefaultSettingHelper.
nlohmann::json SettingScene(nlohmann::json settings = nlohmann::json::object()) {
    return {
        {"objects",
         {{{"name", "Framework"}, {"components", {{{"type", "VovavAzurav.SettingModule"}, {"settings", settings}}}}}}}};
}

// Compares the whole message, and an exception of another type is not caught here but fails the
// test through gtest.
void ExpectMessage(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "expected " << message;
    } catch (const VovavAzuravException& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

class SettingModuleTest : public setting_test::SettingFileFixture {
protected:
    SettingModule* Module() { return ModuleSystem::GetModule<SettingModule>(); }
};

TEST_F(SettingModuleTest, LoadsWhenStartedAndSavesWhenDestroyed) {
    // One pair with a 15-byte key (0F) and the two-byte value "10". The file has to be there
    // before the first frame, when the module loads it.
    WriteFile(Hex("42 52 53 00 01 0F " + HexOf("Debugger.Icon.X") + " 02 31 30"));
    LoadScene(SettingScene());
    SettingModule* module = Module();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GameModule::Setting(), module);
    SettingHelperBase* helper = module->SettingHelper();
    ASSERT_NE(dynamic_cast<DefaultSettingHelper*>(helper), nullptr);
    EXPECT_EQ(helper->gameObject()->Name(), "Setting Helper");
    EXPECT_EQ(helper->transform()->parent(), module->transform());
    engine::Player::Instance().RunFrames(1);
    EXPECT_EQ(module->GetInt("Debugger.Icon.X"), 10);

    module->SetFloat("Debugger.Window.Scale", 2);
    engine::Object::Destroy(module->gameObject());
    // The object is destroyed in the course of this frame, and the save that goes with it is done
    // before the file is read below.
    engine::Player::Instance().RunFrames(1);
    EXPECT_EQ(ReadFile().value_or("").find("Debugger.Window.Scale") != std::string::npos, true);
    // The manager no longer has a live helper: its shutdown saves nothing and raises nothing.
    lines.clear();
    // The log was emptied just above, so the checks that follow see only what the shutdown itself
    // reports.
    ModuleImpSystem::Shutdown();
    EXPECT_TRUE(Messages(LogType::Error).empty());
    EXPECT_TRUE(Messages(LogType::Exception).empty());
}

TEST_F(SettingModuleTest, ADamagedFileIsReportedWhenStarted) {
    // Four zero bytes fail the check for BRS. The failure ends up in the log and does not leave
    // RunFrames as an exception.
    WriteFile(Hex("00 00 00 00"));
    LoadScene(SettingScene());
    engine::Player::Instance().RunFrames(1);
    EXPECT_TRUE(Logged(LogType::Error, ErrorLine("Load settings failure.")));
    EXPECT_TRUE(LoggedContaining(LogType::Warning, "Load settings failure with exception"));
}

TEST_F(SettingModuleTest, AnUnknownHelperTypeIsAnError) {
    LoadScene(SettingScene({{"m_SettingHelperTypeName", "VovavAzurav.NoSuchHelper"}}));
    // No frame is run first: the helper is created while the scene loads, unlike the file, which
    // is read on start.
    EXPECT_TRUE(Logged(LogType::Error, ErrorLine("Can not create setting helper.")));
    EXPECT_EQ(Module()->SettingHelper(), nullptr);
    ExpectMessage([&] { Module()->Count(); }, "Setting helper is invalid.");
}

TEST_F(SettingModuleTest, PreferencesHelperKeepsSettingsInThePreferences) {
    LoadScene(SettingScene({{"m_SettingHelperTypeName", "VovavAzurav.PreferencesSettingHelper"}}));
    SettingModule* module = Module();
    ASSERT_NE(dynamic_cast<PreferencesSettingHelper*>(module->SettingHelper()), nullptr);
    module->SetBool("Debugger.Console.InfoFilter", true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Debugger.Console.InfoFilter"), 1);
    // This helper can not list its entries, so the count is -1 and the names are an empty optional
    // with a warning, not an exception.
    EXPECT_EQ(module->Count(), -1);
    EXPECT_FALSE(module->GetAllSettingNames().has_value());
    EXPECT_TRUE(LoggedContaining(LogType::Warning, "GetAllSettingNames is not supported."));
    EXPECT_TRUE(module->RemoveSetting("Debugger.Console.InfoFilter"));
    EXPECT_FALSE(module->RemoveSetting("Debugger.Console.InfoFilter"));
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(SettingModuleTest, ManagerChecksItsArguments) {
    SettingManager manager;
    ExpectMessage([&] { manager.Count(); }, "Setting helper is invalid.");
    ExpectMessage([&] { manager.SetSettingHelper(nullptr); }, "Setting helper is invalid.");
    auto* helper = engine::GameObject::Create("h")->AddComponent<DefaultSettingHelper>();
    manager.SetSettingHelper(helper);
    ExpectMessage([&] { manager.HasSetting(""); }, "Setting name is invalid.");
    ExpectMessage([&] { manager.SetInt("", 1); }, "Setting name is invalid.");
    // The name is empty as well, so the message shows that the type is checked first. The cast
    // picks the overload taking a type.
    ExpectMessage([&] { manager.GetObject(static_cast<const engine::Type*>(nullptr), ""); }, "Object type is invalid.");
    ExpectMessage([&] { manager.GetAllSettingNames(nullptr); }, "Results is invalid.");
    manager.SetString("k", "v");
    EXPECT_EQ(manager.Count(), 1);

    // Once the helper's object is gone the manager refuses, and its shutdown skips the save.
    engine::Object::DestroyImmediate(helper->gameObject());
    // The manager was given a valid helper earlier, so it has to notice that the object has died
    // since. Save throws in that state, but Shutdown has to pass quietly; the missing file shows
    // that "k" was not written.
    ExpectMessage([&] { manager.Save(); }, "Setting helper is invalid.");
    manager.Shutdown();
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(SettingModuleTest, ShutdownOfTheModuleSystemSavesThroughALiveHelper) {
    LoadScene(SettingScene());
    engine::Player::Instance().RunFrames(1);
    Module()->SetString("Debugger.Icon.Y", "3");
    // Here the helper is still alive, so the shutdown writes the file before it returns and no
    // further frame is needed.
    ModuleImpSystem::Shutdown();
    EXPECT_NE(ReadFile().value_or("").find("Debugger.Icon.Y"), std::string::npos);
}

} // namespace
