#pragma once
// A start scene with the framework's root, settings and debugger components (and any others a test adds)
// on one object "VovavAzurav", a fresh persistent folder for the settings file, and the GUI's pointer.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "debugger/ConsoleWindow.h"
#include "debugger/DebuggerModule.h"
#include "debugger/DebuggerSeams.h"
#include "engine/gui/GUI.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "tests/engine/gui/GUITestDriver.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace debugger_test {

// The text of a console line from Log::Info and friends.
inline std::string InfoLine(const std::string& text) {
    return "<color=gray><b>[INFO] ► </b></color> - <color=gray>" + text + "</color>";
}

class DebuggerTestScene : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::GUI::ResetState();
        SetPersistentFolder(folder.str());
        // The overlay's core is tested with empty information and profiler pages; a test may install its own.
        savedPages.swap(VovavAzurav::DebuggerSeams::PageFactories());
    }
    void TearDown() override {
        gui_test::ReleasePointer();
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        RunFrames(1);
        PlayerFixture::TearDown();
        VovavAzurav::ModuleImpSystem::Shutdown();
        engine::GUI::ResetState();
        VovavAzurav::DebuggerSeams::PageFactories().swap(savedPages);
    }

    // Loads the scene (`objectsBefore` first) and runs one frame, so that every component has woken and started.
    VovavAzurav::DebuggerModule* StartFramework(nlohmann::json debuggerSettings = nlohmann::json::object(),
                                                std::vector<std::string> extraComponents = {},
                                                bool withSettingModule = true,
                                                nlohmann::json objectsBefore = nlohmann::json::array()) {
        nlohmann::json components = nlohmann::json::array();
        components.push_back({{"type", "VovavAzurav.RootModule"}});
        if (withSettingModule) components.push_back({{"type", "VovavAzurav.SettingModule"}});
        for (const std::string& type : extraComponents)
            components.push_back({{"type", type}});
        components.push_back({{"type", "VovavAzurav.DebuggerModule"}, {"settings", debuggerSettings}});
        nlohmann::json objects = std::move(objectsBefore);
        objects.push_back({{"name", "VovavAzurav"}, {"components", components}});
        EXPECT_NE(LoadScene(SceneJson(objects)), nullptr);
        RunFrames(1);
        debugger = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::DebuggerModule>();
        return debugger;
    }

    VovavAzurav::DebuggerModule::ConsoleWindow* Console() {
        return dynamic_cast<VovavAzurav::DebuggerModule::ConsoleWindow*>(debugger->GetDebuggerWindow("Console"));
    }

    std::string SettingsFile() const { return (folder.path() / "BraskoSetting.dat").string(); }

    test_support::TempFolder folder;
    VovavAzurav::DebuggerModule* debugger = nullptr;
    std::unordered_map<std::string, VovavAzurav::DebuggerSeams::PageFactory> savedPages;
};

} // namespace debugger_test
