/*
 * Checks how MemoryPoolModule turns its scene setting, together with the development and editor
 * flags, into the strict mode of MemoryPool. Each case loads a small scene, runs a frame so that
 * the module starts, and then reads the flag and the logged lines. The flag is static, so the
 * fixture switches it off after each test.
 */
#include "framework/memory/MemoryPoolModule.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "tests/framework/module/FrameworkTestScene.h"

namespace {

using namespace VovavAzurav;
using engine::LogType;

const std::string kStrictLine = framework_test::InfoLine(
    "Strict checking is enabled for the Memory Pool. It will drastically affect the performance.");

nlohmann::json PoolScene(nlohmann::json settings) {
    return {{"objects",
             {{{"name", "Framework"},
               {"components", {{{"type", "VovavAzurav.MemoryPoolModule"}, {"settings", std::move(settings)}}}}}}}};
}

class MemoryPoolModuleTest : public framework_test::FrameworkTestScene {
protected:
    void TearDown() override {
        MemoryPool::SetEnableStrictCheck(false);
        FrameworkTestScene::TearDown();
    }
};

TEST_F(MemoryPoolModuleTest, StartChoosesStrictModeFromItsSetting) {
    struct Case {
        const char* name;
        nlohmann::json settings;
        bool development;
        bool editor;
        bool strict;
    };
    // A missing setting acts like 0. Setting 1 follows the development flag and 2 the editor flag;
    // their negative cases turn the other flag on to show that it is ignored. For 3 and the
    // unknown 9 both flags are on and the result is still off.
    const Case cases[] = {
        {"missing setting", nlohmann::json::object(), false, false, true},
        {"AlwaysEnable", {{"m_EnableStrictCheck", 0}}, false, false, true},
        {"development build", {{"m_EnableStrictCheck", 1}}, true, false, true},
        {"release build", {{"m_EnableStrictCheck", 1}}, false, true, false},
        {"in editor", {{"m_EnableStrictCheck", 2}}, false, true, true},
        {"outside editor", {{"m_EnableStrictCheck", 2}}, true, false, false},
        {"AlwaysDisable", {{"m_EnableStrictCheck", 3}}, true, true, false},
        {"unknown value", {{"m_EnableStrictCheck", 9}}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite value, so a module that never wrote the flag would fail the
        // case.
        MemoryPool::SetEnableStrictCheck(!c.strict);
        lines.clear();
        engine::Application::SetIsDevelopmentBuild(c.development);
        engine::Application::SetIsEditor(c.editor);
        LoadScene(PoolScene(c.settings));
        engine::Player::Instance().RunFrames(1);
        EXPECT_EQ(MemoryPool::EnableStrictCheck(), c.strict);
        EXPECT_EQ(Logged(LogType::Log, kStrictLine), c.strict);
        EXPECT_EQ(Messages(LogType::Log).size(), c.strict ? 1u : 0u); // switching off logs nothing
        // Ends this case's module before the next scene brings its own.
        ModuleSystem::Shutdown(ShutdownType::None);
        engine::Player::Instance().RunFrames(1);
    }
}

TEST_F(MemoryPoolModuleTest, PropertyReadsAndWritesThePoolFlag) {
    auto* module = engine::GameObject::Create("Pool")->AddComponent<MemoryPoolModule>();
    // Drops whatever adding the component logged, so that the count at the end covers the two
    // setter calls only.
    lines.clear();
    module->SetEnableStrictCheck(true);
    EXPECT_TRUE(MemoryPool::EnableStrictCheck());
    EXPECT_TRUE(module->EnableStrictCheck());
    module->SetEnableStrictCheck(false);
    EXPECT_FALSE(MemoryPool::EnableStrictCheck());
    EXPECT_EQ(Messages(LogType::Log).size(), 1u);
}

} // namespace
