/*
 * Runs the complete debugger overlay in a test scene and judges it by what is drawn, logged and
 * stored. Frames are run by hand, and clicks, drags and held buttons enter through the GUI input.
 * Afterwards the widgets of the last frame, the layout kept by the component and the stored
 * settings are compared. Page factories let a test put recording pages in place of real ones,
 * which has to happen before the start. Where a test starts the framework twice, it shuts the
 * first run down and runs a frame in between.
 */
#include "debugger/DebuggerModule.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "debugger/DebuggerManager.h"
#include "debugger/DebuggerSeams.h"
#include "debugger/SettingsWindow.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gui/GUILayout.h"
#include "framework/module/GameModule.h"
#include "framework/setting/SettingModule.h"
#include "tests/debugger/DebuggerTestScene.h"

namespace {

using engine::GUIDrawnWidget;
using engine::GUIRecord;
using engine::GUIWidgetType;
using engine::Rect;
using VovavAzurav::DebuggerActiveWindowType;
using VovavAzurav::DebuggerModule;
using VovavAzurav::IDebuggerWindowGroup;
using Names = std::vector<std::string>;

// The two titles tell which form of the overlay was drawn: the small icon or the full window.
constexpr const char* kIconTitle = "<b>DEBUGGER</b>";
constexpr const char* kWindowTitle = "<b>ENGINE DEBUGGER</b>";

// The cells of the toolbars drawn last frame, top to bottom.
std::vector<Names> ToolbarRows() {
    std::vector<Names> rows;
    for (const GUIDrawnWidget* toolbar : GUIRecord::FindAll(GUIWidgetType::Toolbar))
        rows.push_back(toolbar->texts);
    return rows;
}

class DebuggerModuleTest : public debugger_test::DebuggerTestScene {
protected:
    // The group at the path; the root for an empty one.
    IDebuggerWindowGroup* Group(const std::string& path) {
        if (path.empty()) {
            // An empty path finds nothing in the manager, so the root has to be asked for
            // directly.
            return VovavAzurav::ModuleImpSystem::GetModule<VovavAzurav::IDebuggerManager>()->DebuggerWindowRoot();
        }
        return dynamic_cast<IDebuggerWindowGroup*>(debugger->GetDebuggerWindow(path));
    }
    // Opens the full window from the icon.
    void OpenWindow() {
        // The icon must have been drawn before its text can be read. The button is looked up by
        // its whole label, frame rate and white info colour included, so a recorded warning or
        // error, which recolours the icon, would make the lookup fail.
        RunFrames(1);
        ASSERT_TRUE(
            gui_test::ClickWidget(GUIWidgetType::Button, "<color=#ffffffff><b>FPS: " + FpsText() + "</b></color>"));
        ASSERT_TRUE(debugger->ShowFullWindow());
        RunFrames(1);
    }
    // Cuts out the text between "FPS: ", which is 5 characters long, and the next tag:
    // "<color=#ffffffff><b>FPS: 60.00</b></color>" gives "60.00". Without a drawn icon the answer
    // is "?", which makes the click in OpenWindow miss and the test fail there.
    std::string FpsText() {
        const GUIDrawnWidget* icon = nullptr;
        for (const GUIDrawnWidget* button : GUIRecord::FindAll(GUIWidgetType::Button)) {
            if (button->text.find("FPS: ") != std::string::npos) icon = button;
        }
        if (icon == nullptr) return "?";
        const size_t at = icon->text.find("FPS: ") + 5;
        return icon->text.substr(at, icon->text.find('<', at) - at);
    }
};

TEST_F(DebuggerModuleTest, RegistersItsPagesIntoTheTabRowsInOrder) {
    StartFramework();
    ASSERT_NE(debugger, nullptr);
    EXPECT_EQ(VovavAzurav::GameModule::Debugger(), debugger);
    IDebuggerWindowGroup* root = Group("");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetDebuggerWindowNames(), (Names{"Console", "Information", "Profiler", "Other"}));
    EXPECT_EQ(Group("Information")->GetDebuggerWindowNames(),
              (Names{"System", "Environment", "Screen", "Graphics", "Input", "Other"}));
    EXPECT_EQ(Group("Information/Input")->GetDebuggerWindowNames(),
              (Names{"Summary", "Touch", "Location", "Acceleration", "Gyroscope", "Compass"}));
    EXPECT_EQ(Group("Information/Other")->GetDebuggerWindowNames(), (Names{"Scene", "Path", "Time", "Quality"}));
    EXPECT_EQ(Group("Profiler")->GetDebuggerWindowNames(),
              (Names{"Summary", "Memory", "Object Pool", "Reference Pool"}));
    EXPECT_EQ(Group("Profiler/Memory")->GetDebuggerWindowNames(),
              (Names{"Summary", "All", "Texture", "Mesh", "Material", "Shader", "AnimationClip", "AudioClip", "Font",
                     "TextAsset", "ScriptableObject"}));
    EXPECT_EQ(Group("Other")->GetDebuggerWindowNames(), (Names{"Settings", "Operations"}));
    // The names alone do not show which class stands behind them, so two pages are also checked by
    // type.
    EXPECT_NE(dynamic_cast<DebuggerModule::ConsoleWindow*>(debugger->GetDebuggerWindow("Console")), nullptr);
    EXPECT_NE(dynamic_cast<DebuggerModule::SettingsWindow*>(debugger->GetDebuggerWindow("Other/Settings")), nullptr);
    EXPECT_TRUE(debugger->ActiveWindow());
    EXPECT_TRUE(debugger->enabled());
    // The overlay starts switched on but reduced to its icon.
    EXPECT_FALSE(debugger->ShowFullWindow());

    // Opened, the window shows the root row ending in "Close" and the console page.
    OpenWindow();
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Window, kWindowTitle), nullptr);
    // There is a single toolbar row because the selected "Console" is a page and has no children
    // to list. "Close" is only a cell of the toolbar: the root group has four names, the row five
    // cells.
    EXPECT_EQ(ToolbarRows(), (std::vector<Names>{{"<b>Console</b>", "<b>Information</b>", "<b>Profiler</b>",
                                                  "<b>Other</b>", "<b>Close</b>"}}));
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Button, "Clear All"), nullptr);
}

TEST_F(DebuggerModuleTest, IconOpensTheWindowAndCloseReturnsToItKeepingTheSelection) {
    // The UI's event system stops taking touches while the full window is open.
    StartFramework({}, {}, true, {{{"name", "UIRoot"}, {"children", {{{"name", "EventSystem"}}}}}});
    engine::GameObject* eventSystem = engine::GameObject::Find("UIRoot/EventSystem");
    ASSERT_NE(eventSystem, nullptr);
    RunFrames(1);
    const GUIDrawnWidget* icon = GUIRecord::Find(GUIWidgetType::Window, kIconTitle);
    ASSERT_NE(icon, nullptr);
    // Recorded rectangles are in screen pixels, while the layout of the component is in unscaled
    // units: 10 * 1.5 = 15.
    EXPECT_EQ(icon->rect.x, 15) << "(10, 10) at scale 1.5";
    EXPECT_EQ(icon->rect.y, 15);

    OpenWindow();
    EXPECT_FALSE(eventSystem->activeSelf());
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Profiler</b>"));
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Memory</b>"));
    // One row each for the root, "Profiler" and "Memory", from top to bottom. The third must begin
    // with the first page of the Memory group.
    EXPECT_EQ(ToolbarRows().size(), 3u);
    EXPECT_EQ(ToolbarRows()[2].front(), "<b>Summary</b>");

    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Close</b>"));
    EXPECT_FALSE(debugger->ShowFullWindow());
    // Checked before another frame is run: touches come back together with the closing click.
    EXPECT_TRUE(eventSystem->activeSelf());
    RunFrames(1);
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Window, kIconTitle), nullptr);
    EXPECT_TRUE(ToolbarRows().empty());
    // Index 2 is "Profiler", after "Console" and "Information".
    EXPECT_EQ(Group("")->SelectedIndex(), 2) << "closing keeps the selection";

    OpenWindow();
    EXPECT_EQ(ToolbarRows().size(), 3u) << "reopened on the same page";
}

// A page that journals its notifications, provided through the page seam.
class NotifiedPage : public VovavAzurav::ScrollableDebuggerWindowBase {
public:
    // The pages are created by factories inside the framework, so the test has no object to ask; a
    // static journal is reachable without one. It outlives a single test and therefore has to be
    // cleared before use.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    explicit NotifiedPage(std::string name) : m_name(std::move(name)) {}
    void OnEnter() override { Journal().push_back(m_name + ".OnEnter"); }
    void OnLeave() override { Journal().push_back(m_name + ".OnLeave"); }
    void OnUpdate(float, float) override { Journal().push_back(m_name + ".OnUpdate"); }

protected:
    // The label carries the page's name, so a test can tell from the drawn widgets which page is
    // shown.
    void OnDrawScrollableWindow() override { engine::GUILayout::Label(m_name + " page"); }

private:
    std::string m_name;
};

TEST_F(DebuggerModuleTest, SwitchingTabsNotifiesTheEndsOfBothSelectionChainsAndOnlyTheShownPageUpdates) {
    // The factories are keyed by the page's path and must be in place before StartFramework, which
    // creates the pages.
    auto& factories = VovavAzurav::DebuggerSeams::PageFactories();
    factories["Information/System"] = [] { return std::make_unique<NotifiedPage>("System"); };
    factories["Information/Input/Touch"] = [] { return std::make_unique<NotifiedPage>("Touch"); };
    factories["Profiler/Memory/Texture"] = [] { return std::make_unique<NotifiedPage>("Texture"); };
    NotifiedPage::Journal().clear();
    StartFramework();

    EXPECT_TRUE(debugger->SelectDebuggerWindow("Profiler/Memory/Texture"));
    // The full window is still closed. The selected page is updated once a frame all the same,
    // because updates depend on the overlay being active and not on the window being open.
    RunFrames(2);
    EXPECT_EQ(NotifiedPage::Journal(), (Names{"Texture.OnUpdate", "Texture.OnUpdate"}))
        << "selection notifies nothing; the selected leaf alone updates";
    NotifiedPage::Journal().clear();
    OpenWindow();
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Label, "Texture page"), nullptr) << "the next pass shows it";

    // A click updates the shown page in its press and release frames, then switches in the GUI pass.
    NotifiedPage::Journal().clear();
    // Only the root's index changes here, yet the notified pages are the ends of the two chains:
    // Texture, three levels down, is left, and System, the first page of Information, is entered.
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Information</b>"));
    EXPECT_EQ(NotifiedPage::Journal(),
              (Names{"Texture.OnUpdate", "Texture.OnUpdate", "Texture.OnLeave", "System.OnEnter"}));
    NotifiedPage::Journal().clear();
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Input</b>")); // enters the (empty) Input/Summary page
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Touch</b>"));
    RunFrames(1);
    // System gets its two updates from the click on "Input" and is then left. The Summary page
    // shown during the click on "Touch" does not write to the journal, so the next lines are Touch
    // being entered and updated in the one extra frame.
    EXPECT_EQ(NotifiedPage::Journal(),
              (Names{"System.OnUpdate", "System.OnUpdate", "System.OnLeave", "Touch.OnEnter", "Touch.OnUpdate"}))
        << "pages of other chains get nothing";
}

TEST_F(DebuggerModuleTest, TheActivationModeDecidesWhetherTheOverlayRuns) {
    struct Case {
        DebuggerActiveWindowType mode;
        bool editor, development, active;
    };
    // The mixed rows show that the two flags do not stand in for each other. The development mode
    // stays closed in an editor without a development build, and the editor mode stays closed in a
    // development build outside the editor.
    const Case cases[] = {
        {DebuggerActiveWindowType::AlwaysOpen, false, false, true},
        {DebuggerActiveWindowType::OnlyOpenWhenDevelopment, false, true, true},
        {DebuggerActiveWindowType::OnlyOpenWhenDevelopment, true, false, false},
        {DebuggerActiveWindowType::OnlyOpenInEditor, true, false, true},
        {DebuggerActiveWindowType::OnlyOpenInEditor, false, true, false},
        {DebuggerActiveWindowType::AlwaysClose, true, true, false},
    };
    for (const Case& c : cases) {
        // Adds the number of the mode to the failure messages, since the cases share the same
        // checks.
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Both flags are set before the start, so they are in place when the component decides
        // whether to be active.
        engine::Application::SetIsEditor(c.editor);
        engine::Application::SetIsDevelopmentBuild(c.development);
        StartFramework({{"m_ActiveWindow", static_cast<int>(c.mode)}});
        ASSERT_NE(debugger, nullptr);
        EXPECT_EQ(debugger->ActiveWindowType(), c.mode);
        EXPECT_EQ(debugger->ActiveWindow(), c.active);
        EXPECT_EQ(debugger->enabled(), c.active);
        RunFrames(1);
        // The icon window must be drawn exactly when the overlay is active, so presence and
        // expectation are compared in one check.
        EXPECT_EQ(GUIRecord::Find(GUIWidgetType::Window, kIconTitle) != nullptr, c.active);
        // Inactive or not, the pages are registered and the console records.
        EXPECT_EQ(Group("")->DebuggerWindowCount(), 4);
        engine::Debug::LogWarning("seen");
        EXPECT_EQ(Console()->RecordCount() > 0, true);
        // Takes everything down before the next case: the modules, then a frame in which the old
        // component goes away, then the manager with its tree. The next start then begins with an
        // empty page tree.
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        RunFrames(1);
        VovavAzurav::ModuleImpSystem::Shutdown();
    }
}

TEST_F(DebuggerModuleTest, TheIconIsColouredByTheWorstRecordedLevel) {
    StartFramework();
    // Returns a copy of the icon's current text, or an empty text when no icon is drawn. It
    // searches anew on each call because every frame records new widgets.
    auto iconText = [] {
        for (const GUIDrawnWidget* button : GUIRecord::FindAll(GUIWidgetType::Button)) {
            if (button->text.find("FPS: ") != std::string::npos) return button->text;
        }
        return std::string();
    };
    // Messages logged during the start could already colour the icon, so the list is emptied
    // first.
    Console()->Clear();
    RunFrames(2);
    EXPECT_EQ(iconText().rfind("<color=#ffffffff><b>FPS: ", 0), 0u) << iconText();
    EXPECT_NE(iconText().find("FPS: 60.00"), std::string::npos) << "the manual clock runs 60 frames a second";
    // The levels are added from mild to severe and nothing is cleared in between. Each step
    // therefore shows that the worse level wins over those already recorded; the assert gives the
    // error colour.
    engine::Debug::LogWarning("w");
    RunFrames(1);
    EXPECT_EQ(iconText().rfind("<color=#ffeb04ff>", 0), 0u) << iconText();
    engine::Debug::Write(engine::LogType::Assert, "a");
    RunFrames(1);
    EXPECT_EQ(iconText().rfind("<color=#ff0000ff>", 0), 0u) << iconText();
    engine::Debug::LogException("boom", "stack");
    RunFrames(1);
    EXPECT_EQ(iconText().rfind("<color=#b23333ff>", 0), 0u) << iconText();
    Console()->Clear();
    RunFrames(1);
    EXPECT_EQ(iconText().rfind("<color=#ffffffff>", 0), 0u) << "back to the info colour after a clear";
}

TEST_F(DebuggerModuleTest, LayoutStartsAtTheDefaultsAndFollowsTheStoredValues) {
    StartFramework();
    EXPECT_EQ(debugger->IconRect(), Rect(10, 10, 60, 60));
    EXPECT_EQ(debugger->WindowRect(), Rect(10, 10, 640, 480));
    EXPECT_EQ(debugger->WindowScale(), 1.5f);
    auto* settings = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::SettingModule>();
    // The values are written past the component, so only the next start can pick them up. The
    // window's Y and height are left out on purpose of the later check: they must keep their
    // defaults of 10 and 480.
    settings->SetFloat("Debugger.Icon.X", 200);
    settings->SetFloat("Debugger.Icon.Y", 30);
    settings->SetFloat("Debugger.Window.X", 40);
    settings->SetFloat("Debugger.Window.Width", 700);
    settings->SetFloat("Debugger.Window.Scale", 2);
    VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None); // the component saves when destroyed
    RunFrames(1);
    ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
    // The settings must still be reachable while the component saves during the shutdown;
    // otherwise this exception would be in the log.
    EXPECT_FALSE(Logged(engine::LogType::Exception, "Setting component is invalid."));

    StartFramework();
    EXPECT_EQ(debugger->IconRect(), Rect(200, 30, 60, 60)) << "the icon's size is never stored";
    EXPECT_EQ(debugger->WindowRect(), Rect(40, 10, 700, 480));
    EXPECT_EQ(debugger->WindowScale(), 2.0f);
    RunFrames(1);
    // Position and scale are both taken from the settings: 200 units at scale 2 are 400 pixels.
    EXPECT_EQ(GUIRecord::Find(GUIWidgetType::Window, kIconTitle)->rect.x, 400);
}

TEST_F(DebuggerModuleTest, ADraggedIconIsStoredOnceTheSettingsPageWasShownAndLeft) {
    StartFramework();
    RunFrames(1);
    const GUIDrawnWidget* icon = GUIRecord::Find(GUIWidgetType::Window, kIconTitle);
    ASSERT_NE(icon, nullptr);
    // The caption strip is 25 units high (37.5 pixels at 1.5); 30 pixels right are 20 units.
    gui_test::Drag({icon->rect.x + 5, icon->rect.y + 5}, {icon->rect.x + 35, icon->rect.y + 5});
    // The 20 units are added to the starting x of 10; y and the size stay as they were.
    EXPECT_EQ(debugger->IconRect(), Rect(30, 10, 60, 60));
    EXPECT_FALSE(debugger->ShowFullWindow()) << "a drag is no press of the button";
    auto* settings = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::SettingModule>();
    // The drag itself changes only the component's layout. Nothing is stored until the Settings
    // page is shown, as the next steps check.
    EXPECT_FALSE(settings->HasSetting("Debugger.Icon.X"));

    OpenWindow();
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Other</b>")); // opens on its first page, Settings
    RunFrames(1);
    EXPECT_EQ(settings->GetFloat("Debugger.Icon.X", 0), 30);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "stored, not yet saved";
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Operations</b>"));
    EXPECT_TRUE(std::filesystem::exists(SettingsFile())) << "leaving the page saves";
}

TEST_F(DebuggerModuleTest, TheSettingsPageResizesRescalesAndResetsTheLayout) {
    StartFramework();
    // Selected while the window is closed, so that it opens on this page.
    debugger->SelectDebuggerWindow("Other/Settings");
    OpenWindow();
    auto* settings = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::SettingModule>();

    // Holding "+" of the width row for three frames adds a unit a frame; "+" of the scale row steps it too.
    const auto plusButtons = [] {
        // The buttons come back in drawing order: index 0 belongs to the width row and index 2 to
        // the scale row. They are searched anew on each use, because their positions follow the
        // scale of the window.
        std::vector<const GUIDrawnWidget*> plus;
        for (const GUIDrawnWidget* b : GUIRecord::FindAll(GUIWidgetType::RepeatButton)) {
            if (b->text == "+") plus.push_back(b);
        }
        return plus;
    };
    ASSERT_EQ(plusButtons().size(), 3u);
    // The mouse state is set directly because a click would press for one frame only. Three frames
    // with the button down take the width from 640 to 643, and the frame after letting go lets the
    // GUI see the release.
    engine::GUIInput::SetMousePosition(plusButtons()[0]->Center());
    engine::GUIInput::SetMouseButton(true);
    RunFrames(3);
    engine::GUIInput::SetMouseButton(false);
    RunFrames(1);
    EXPECT_FLOAT_EQ(debugger->WindowRect().width, 643);
    EXPECT_FLOAT_EQ(debugger->WindowRect().height, 480);
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "2.0x"));
    EXPECT_EQ(debugger->WindowScale(), 2.0f);
    RunFrames(1);
    EXPECT_EQ(settings->GetFloat("Debugger.Window.Scale", 0), 2.0f);

    // Back to a scale of 1, so that one step gives 1.01. The frame after it redraws the page, and
    // the "+" button is then found at its new place.
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "1.0x"));
    RunFrames(1);
    gui_test::Click(plusButtons()[2]->Center());
    // One click counts as one step of 0.01; the comparison leaves room for rounding.
    EXPECT_NEAR(debugger->WindowScale(), 1.01f, 1e-5f);

    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Reset Layout"));
    EXPECT_EQ(debugger->WindowRect(), Rect(10, 10, 640, 480));
    EXPECT_EQ(debugger->WindowScale(), 1.5f);
    RunFrames(1);
    // The width went from 640 to 643 and back, so its key exists and holds the default. The height
    // stayed at 480 throughout and has no key at all.
    EXPECT_EQ(settings->GetFloat("Debugger.Window.Width", 0), 640) << "stored within a frame";
    EXPECT_FALSE(settings->HasSetting("Debugger.Window.Height")) << "never changed, never stored";
    EXPECT_EQ(settings->GetFloat("Debugger.Window.Scale", 0), 1.5f);
}

TEST_F(DebuggerModuleTest, TheOperationsPageShowsPoolAndAssetButtonsOnlyWithTheirModules) {
    // The object pool module is added to the scene, while no module for assets is. That is why the
    // pool buttons are drawn and "Unload Unused Assets" is not.
    StartFramework({}, {"VovavAzurav.ObjectPoolModule"});
    debugger->SelectDebuggerWindow("Other/Operations");
    OpenWindow();
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Button, "Object Pool Release"), nullptr);
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Button, "Object Pool Release All Unused"), nullptr);
    EXPECT_EQ(GUIRecord::Find(GUIWidgetType::Button, "Unload Unused Assets"), nullptr);
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Object Pool Release All Unused"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "Object pool release all unused..."));

    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Shutdown VovavAzurav (None)"));
    EXPECT_TRUE(Logged(engine::LogType::Log, debugger_test::InfoLine("Shutdown VovavAzurav (None)...")));
    // The module lookup is made after one more frame, which follows the shutdown started by the
    // click.
    RunFrames(1);
    EXPECT_EQ(VovavAzurav::ModuleSystem::GetModule<DebuggerModule>(), nullptr);
}

TEST_F(DebuggerModuleTest, WithoutSettingsTheStartStopsAndNothingIsDrawn) {
    // The last argument leaves the settings module out of the scene.
    StartFramework({}, {}, false);
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Setting component is invalid."));
    // The start breaks off before a page is registered, so the component exists but the page tree
    // is empty.
    EXPECT_EQ(Group("")->DebuggerWindowCount(), 0);
    RunFrames(1);
    EXPECT_EQ(GUIRecord::Find(GUIWidgetType::Window, kIconTitle), nullptr);
}

TEST_F(DebuggerModuleTest, ADestroyedOverlayTakesItsPagesOutOfTheManager) {
    StartFramework();
    // The root belongs to the manager and not to the component, so this pointer can still be used
    // after the component is destroyed.
    IDebuggerWindowGroup* root = Group("");
    ASSERT_EQ(root->DebuggerWindowCount(), 4);
    // Destroys the component at once, without waiting for a frame, and without a framework
    // shutdown before it.
    engine::Object::DestroyImmediate(debugger);
    EXPECT_EQ(root->DebuggerWindowCount(), 0) << "the manager keeps no page of a destroyed component";
    engine::Debug::Log("after"); // the console has unsubscribed
    // The framework's shutdown (in TearDown) then shuts the manager's tree down without touching freed pages.
}

TEST_F(DebuggerModuleTest, CopyToClipboardLeavesTheEditorEmpty) {
    engine::GUIUtility::SetSystemCopyBuffer("");
    // The function is static, so no framework is started here. The characters outside ASCII show
    // that the text is copied unchanged.
    DebuggerModule::CopyToClipboard("text 日本");
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "text 日本");
    DebuggerModule::CopyToClipboard("");
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "text 日本") << "an empty text copies nothing";
}

} // namespace
