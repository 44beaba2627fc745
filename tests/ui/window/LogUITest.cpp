/*
 * Exercises the window that reports logged exceptions, from the engine's debug log through the
 * error logger to the text on screen and the close button. Each test brings up a UI framework,
 * raises an exception through the log and then looks at the window the UI module holds. Raising
 * one opens the window at once, without a frame in between, while closing it by button takes one
 * more frame. The later tests check when the logger runs at all: by debugger mode and build flags,
 * by a scene setting, and no longer once the module is destroyed.
 */
#include "ui/window/LogUI.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "tests/ui/window/WindowFixture.h"
#include "ui/window/ErrorLogger.h"
#include "ui/window/UILayer.h"

namespace ui_test {
namespace {

using VovavAzurav::ErrorLogger;
using VovavAzurav::LogUI;

class LogUITest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The base fixture has to be set up first. The template is in place before a test logs
        // anything, because the window loads it from the built-in resources under this name.
        WriteBuiltIn("LogUI", LogPanelObject());
    }
    LogUI* Window() const { return ui->GetWindow<LogUI>(); }
    // Clicks through the real button component, so the window's own handler runs. The window must
    // be open and its panel must hold m_btnClose, since nothing here checks for null.
    bool Press() {
        auto* button = Window()->transform()->Find("m_btnClose")->gameObject()->GetComponent<engine::Button>();
        return button->Click();
    }
};

TEST_F(LogUITest, AnExceptionOpensTheWindowWithItsMessageAndStack) {
    StartUI();
    // Plain errors and warnings go through the same log but must not open the window; only
    // exceptions do.
    engine::Debug::LogError("not an exception");
    engine::Debug::LogWarning("nor this");
    EXPECT_FALSE(ui->HasWindow<LogUI>());

    engine::Debug::LogException("Boom", "at Somewhere()");
    ASSERT_TRUE(ui->HasWindow<LogUI>());
    LogUI* window = Window();
    EXPECT_EQ(window->WindowLayer(), static_cast<int>(VovavAzurav::UILayer::System));
    EXPECT_TRUE(window->FromResources());
    EXPECT_EQ(window->AssetName(), "LogUI");
    EXPECT_EQ(window->HideTimeToClose(), 10);
    // System is layer 4 and each layer spans 2000 sorting orders, so its first window sits at 4 *
    // 2000 = 8000.
    EXPECT_EQ(window->Depth(), 8000);
    EXPECT_EQ(window->ShownText(), "客户端报错, \n#内容#：---Boom \n#位置#：---at Somewhere()");
    EXPECT_EQ(ErrorLogger::FormatError("Boom", "at Somewhere()"), window->ShownText());

    // A show without a text (nothing the logger sends) leaves the stack and the label alone.
    ui->ShowUI<LogUI>();
    EXPECT_EQ(window->ErrorTexts().size(), 1u);
    EXPECT_EQ(window->ShownText(), ErrorLogger::FormatError("Boom", "at Somewhere()"));
}

TEST_F(LogUITest, EachExceptionIsStackedAndTheCloseButtonWalksBackBeforeClosing) {
    StartUI();
    engine::Debug::LogException("first", "s1");
    engine::Debug::LogException("second", "s2");
    LogUI* window = Window();
    ASSERT_NE(window, nullptr);
    const std::string first = ErrorLogger::FormatError("first", "s1");
    const std::string second = ErrorLogger::FormatError("second", "s2");
    EXPECT_EQ(window->ShownText(), second);
    EXPECT_EQ(window->ErrorTexts().size(), 2u);

    // The stack now holds first and second. Press one pops second, which is already on screen,
    // press two pops first, and press three finds nothing left and closes.
    ASSERT_TRUE(Press());
    EXPECT_EQ(window->ShownText(), second) << "the first press pops the text already shown";
    ASSERT_TRUE(Press());
    EXPECT_EQ(window->ShownText(), first);
    // Emptying the stack must not close the window by itself, so frames pass before the third
    // press.
    RunFrames(2);
    EXPECT_TRUE(ui->HasWindow<LogUI>());
    ASSERT_TRUE(Press()); // the stack is empty: closes a frame later
    EXPECT_TRUE(ui->HasWindow<LogUI>());
    RunFrames(1);
    EXPECT_FALSE(ui->HasWindow<LogUI>());

    // A new exception opens a fresh window with only its own text.
    engine::Debug::LogException("third", "s3");
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->ErrorTexts().size(), 1u);
}

TEST_F(LogUITest, TheDebuggerActivationModeDecidesWhetherTheErrorLogRuns) {
    struct Case {
        int mode;
        bool development, editor, enabled;
    };
    // Mode 0 enables the log whatever the flags are, mode 1 follows the development flag, mode 2
    // the editor flag, and mode 3 disables it. The rows for modes 1 and 2 set the two flags to
    // opposite values, so reading the wrong flag fails.
    const Case cases[] = {
        {0, false, false, true}, {1, true, false, true},  {1, false, true, false},
        {2, false, true, true},  {2, true, false, false}, {3, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " development " << c.development << " editor "
                                        << c.editor);
        // Both flags and the mode are set before the scene loads, so that they are in place when
        // the new module starts.
        engine::Application::SetIsDevelopmentBuild(c.development);
        engine::Application::SetIsEditor(c.editor);
        VovavAzurav::UISeams::debuggerActiveWindow = [mode = c.mode] { return mode; };
        LoadScene(
            SceneJson({{{"name", "Framework"},
                        {"components", {{{"type", "VovavAzurav.RootModule"}}, {{"type", "VovavAzurav.UIModule"}}}}}}));
        RunFrames(1);
        auto* module = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::UIModule>();
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->EnableErrorLog(), c.enabled);
        engine::Debug::LogException("x", "y");
        EXPECT_EQ(module->HasWindow<LogUI>(), c.enabled);
        // A fresh framework for the next case.
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        // The frame between the two shutdowns lets the destroyed modules finish before the systems
        // under them go.
        RunFrames(1);
        VovavAzurav::ModuleImpSystem::Shutdown();
    }
}

TEST_F(LogUITest, WithoutAnOverrideTheScenesDebuggerModuleDecides) {
    LoadScene(SceneJson({{{"name", "Framework"},
                          {"components",
                           {{{"type", "VovavAzurav.RootModule"}},
                            {{"type", "VovavAzurav.SettingModule"}},
                            {{"type", "VovavAzurav.DebuggerModule"}, {"settings", {{"m_ActiveWindow", 3}}}},
                            {{"type", "VovavAzurav.UIModule"}}}}}}));
    RunFrames(1);
    auto* module = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::UIModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->EnableErrorLog());
    engine::Debug::LogException("x", "y");
    EXPECT_FALSE(module->HasWindow<LogUI>());
}

TEST_F(LogUITest, TheLoggerStopsListeningWhenTheModuleGoes) {
    StartUI();
    engine::Object::Destroy(ui);
    // Destruction is deferred, so a frame must pass before the module counts as gone and the
    // exception is logged.
    RunFrames(1);
    engine::Debug::LogException("after", "s");
    RunFrames(1);
    // Looks the panel up by object name, as the destroyed module can no longer be asked.
    EXPECT_EQ(engine::GameObject::Find("LogUI"), nullptr);
}

} // namespace
} // namespace ui_test
