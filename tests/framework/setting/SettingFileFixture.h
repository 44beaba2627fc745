/*
 * Redirects the application's data path for the length of each test and gives direct access to the
 * settings file there, so a test can plant bytes before loading a scene and inspect what was
 * saved.
 */
#pragma once
// A framework scene whose persistent data folder is a fresh temporary folder.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "tests/framework/module/FrameworkTestScene.h"
#include "tests/support/TempFolder.h"

namespace setting_test {

class SettingFileFixture : public framework_test::FrameworkTestScene {
protected:
    void SetUp() override {
        FrameworkTestScene::SetUp();
        engine::PlayerPrefs::Unload();
        engine::Application::SetPersistentDataPath(folder.str());
    }
    void TearDown() override {
        // The scene is torn down while the path still names the temporary folder, so a save made
        // on the way out lands there.
        FrameworkTestScene::TearDown();
        engine::PlayerPrefs::Unload();
        engine::Application::SetPersistentDataPath("");
    }

    std::string FilePath(const std::string& suffix = "") const {
        return (folder.path() / ("BraskoSetting.dat" + suffix)).string();
    }
    void WriteFile(const std::string& bytes, const std::string& suffix = "") const {
        std::ofstream(FilePath(suffix), std::ios::binary) << bytes;
    }
    std::optional<std::string> ReadFile(const std::string& suffix = "") const {
        std::ifstream in(FilePath(suffix), std::ios::binary);
        // A missing file gives nullopt, while an empty one gives an empty string.
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    test_support::TempFolder folder;
};

} // namespace setting_test
