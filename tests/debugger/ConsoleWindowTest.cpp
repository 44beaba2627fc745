/*
 * Follows log messages from the log call to the drawn console row. Messages written through
 * engine::Debug become pooled LogNode records, which the tests read back through GetRecentLogs,
 * the level counts, or the widgets that the GUI recorder kept. The fixture adds row and pool
 * lookups to the shared debugger scene. The framework has to be started before the console is
 * fetched, and many tests clear the list first so that only their own messages count. Widget
 * lookups see the last drawn frame, so a frame is usually run between a change and the check of
 * how it is drawn.
 */
#include "debugger/ConsoleWindow.h"

#include <gtest/gtest.h>

#include "engine/gui/GUIUtility.h"
#include "framework/memory/MemoryPool.h"
#include "framework/setting/SettingModule.h"
#include "tests/debugger/DebuggerTestScene.h"

namespace {

using engine::GUIDrawnWidget;
using engine::GUIRecord;
using engine::GUIWidgetType;
using engine::LogType;
using VovavAzurav::DebuggerModule;
using LogNode = DebuggerModule::LogNode;

// Opening part of a framework error line as it arrives in the engine log. Its last colour tag is
// left open, so an expected message has to end with "</color>".
const std::string kErrorHead = "<color=red><b>[ERROR] ► </b></color> - <color=red>";

class ConsoleWindowTest : public debugger_test::DebuggerTestScene {
protected:
    // The console's rows drawn last frame (toggles whose text is a row text).
    static std::vector<const GUIDrawnWidget*> Rows() {
        std::vector<const GUIDrawnWidget*> rows;
        for (const GUIDrawnWidget* toggle : GUIRecord::FindAll(GUIWidgetType::Toggle)) {
            // A row text begins with its colour tag, while the page's other toggles, such as
            // "Warning (1)" or "Lock Scroll", begin with plain words. Searching backwards from
            // position 0 tests the start of the text only.
            if (toggle->text.rfind("<color=#", 0) == 0) rows.push_back(toggle);
        }
        return rows;
    }
    // Looks for the message between the "] " that ends the frame number and the closing colour
    // tag, so "one" does not match a row saying "one more". The result is null when no such row
    // was drawn; of several equal messages the first in drawing order is taken.
    static const GUIDrawnWidget* RowWith(const std::string& message) {
        for (const GUIDrawnWidget* row : Rows()) {
            if (row->text.find("] " + message + "</color>") != std::string::npos) return row;
        }
        return nullptr;
    }
    static std::vector<std::string> Messages(const std::vector<const LogNode*>& nodes) {
        std::vector<std::string> messages;
        for (const LogNode* node : nodes)
            messages.push_back(node->LogMessage());
        return messages;
    }
    // The pool is found by its type name, and 0 is returned when it is not listed. Comparing the
    // number before and after logging tells a reused record from a new one.
    static int LogNodesMade() {
        for (const auto& info : VovavAzurav::MemoryPool::GetAllMemoryPoolInfos()) {
            if (info.Type() == "VovavAzurav.DebuggerModule+LogNode") return info.AddMemoryCount();
        }
        return 0;
    }
    // The count is cumulative: a record taken out again does not lower it.
    static int LogNodeReleases() {
        for (const auto& info : VovavAzurav::MemoryPool::GetAllMemoryPoolInfos()) {
            if (info.Type() == "VovavAzurav.DebuggerModule+LogNode") return info.ReleaseMemoryCount();
        }
        return 0;
    }
    // Finds the icon by the "FPS: " in its button text, because the number and the colour around
    // it vary. The first frame puts the icon on record, and the last one draws the console rows
    // that the caller looks up. A failed ASSERT_TRUE leaves this helper, not the test that called
    // it.
    void OpenConsole() {
        RunFrames(1);
        for (const GUIDrawnWidget* button : GUIRecord::FindAll(GUIWidgetType::Button)) {
            if (button->text.find("FPS: ") != std::string::npos) {
                gui_test::Click(button->Center());
                break;
            }
        }
        ASSERT_TRUE(debugger->ShowFullWindow());
        RunFrames(1);
    }
};

TEST_F(ConsoleWindowTest, KeepsTheNewest100RecordsAndGivesTheOldestBackToThePool) {
    StartFramework();
    auto* console = Console();
    console->Clear();
    // Fills the list exactly to its limit, so nothing has been released yet. The next message,
    // "m101", is the one that pushes out "m1" and leaves "m2" as the oldest.
    for (int i = 1; i <= 100; ++i)
        engine::Debug::Log("m" + std::to_string(i));
    EXPECT_EQ(console->RecordCount(), 100);
    EXPECT_EQ(LogNodeReleases(), 0);
    engine::Debug::Log("m101");
    EXPECT_EQ(console->RecordCount(), 100);
    EXPECT_EQ(LogNodeReleases(), 1);
    std::vector<const LogNode*> all;
    debugger->GetRecentLogs(&all);
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all.front()->LogMessage(), "m2");
    EXPECT_EQ(all.back()->LogMessage(), "m101");
    // No frame has been run since the message was logged, so the record must carry the current
    // frame number.
    EXPECT_EQ(all.back()->LogFrameCount(), engine::Time::frameCount());

    // Steady logging reuses the released records: no new record is made.
    const int made = LogNodesMade();
    // The record that "m101" pushed out is free when "m102" arrives, and "m102" in turn frees one
    // for "m103". Releases therefore go from 1 to 3 while the number of records made stays the
    // same.
    engine::Debug::Log("m102");
    engine::Debug::Log("m103");
    EXPECT_EQ(LogNodesMade(), made);
    EXPECT_EQ(LogNodeReleases(), 3);
}

TEST_F(ConsoleWindowTest, RecordsLevelsWithAssertsAsErrorsAndCountsThem) {
    StartFramework();
    auto* console = Console();
    console->Clear();
    engine::Debug::Log("info");
    engine::Debug::LogWarning("warn");
    // An assert is recorded as an error but keeps its own stack text. Together with the real error
    // below it makes the error count 2.
    engine::Debug::Write(LogType::Assert, "assert", "assert stack");
    engine::Debug::LogError("error");
    engine::Debug::LogException("boom", "at Boom()");
    // The counters are brought up to date by this call, so it is needed after logging and again
    // after the clear further down.
    console->RefreshCount();
    EXPECT_EQ(console->InfoCount(), 1);
    EXPECT_EQ(console->WarningCount(), 1);
    EXPECT_EQ(console->ErrorCount(), 2);
    EXPECT_EQ(console->FatalCount(), 1);
    std::vector<const LogNode*> logs;
    console->GetRecentLogs(&logs);
    ASSERT_EQ(logs.size(), 5u);
    EXPECT_EQ(logs[2]->LogType(), LogType::Error);
    EXPECT_EQ(logs[2]->StackTrack(), "assert stack");

    // Row texts: the level's colour, the local time, the frame, the message.
    EXPECT_EQ(console->GetLogString(*logs[1]).rfind("<color=#ffeb04ff>[", 0), 0u);
    EXPECT_EQ(console->GetLogString(*logs[2]).rfind("<color=#ff0000ff>[", 0), 0u);
    EXPECT_EQ(console->GetLogString(*logs[4]).rfind("<color=#b23333ff>[", 0), 0u);
    const std::string row = console->GetLogString(*logs[0]);
    // The clock time differs from run to run, so only the length is compared. The part up to the
    // frame number has 32 characters and the tail "] info</color>" has 14, so a row logged in
    // frame 12 would be 32 + 2 + 14 = 48 long.
    EXPECT_EQ(row.size(), std::string("<color=#ffffffff>[hh:mm:ss.fff][").size() +
                              std::to_string(logs[0]->LogFrameCount()).size() + std::string("] info</color>").size());
    // Two hour digits follow the bracket, which puts the first colon three places after it.
    EXPECT_EQ(row[row.find('[') + 3], ':');
    EXPECT_EQ(console->GetLogStringColor(static_cast<LogType>(9)), engine::Color32(255, 255, 255, 255));

    console->Clear();
    console->RefreshCount();
    EXPECT_EQ(console->InfoCount() + console->WarningCount() + console->ErrorCount() + console->FatalCount(), 0);
}

TEST_F(ConsoleWindowTest, RecentLogsCopyTheNewestRecordsOldestFirst) {
    StartFramework();
    Console()->Clear();
    for (const char* m : {"a", "b", "c"})
        engine::Debug::Log(m);
    // The null entry is there to show that the call replaces the contents of the vector instead of
    // appending to them.
    std::vector<const LogNode*> results{nullptr};
    // Asking for more records than exist is no error: 5 are requested and the 3 recorded ones come
    // back.
    debugger->GetRecentLogs(&results, 5);
    EXPECT_EQ(Messages(results), (std::vector<std::string>{"a", "b", "c"}));
    debugger->GetRecentLogs(&results, 2);
    EXPECT_EQ(Messages(results), (std::vector<std::string>{"b", "c"}));

    ClearLogs();
    // A count of 0 is refused with an error line, and the vector keeps the "b" and "c" of the call
    // before.
    debugger->GetRecentLogs(&results, 0);
    EXPECT_TRUE(Logged(LogType::Error, kErrorHead + "Count is invalid.</color>"));
    EXPECT_EQ(Messages(results), (std::vector<std::string>{"b", "c"})) << "left as it was";
    debugger->GetRecentLogs(nullptr);
    debugger->GetRecentLogs(nullptr, 3);
    EXPECT_EQ(Messages(std::vector<const LogNode*>()), std::vector<std::string>());
    // Both overloads got a null vector above, and each must log its own error, hence the expected
    // 2.
    int invalid = 0;
    for (const auto& line : Logs())
        invalid += line.message == kErrorHead + "Results is invalid.</color>";
    EXPECT_EQ(invalid, 2);
}

TEST_F(ConsoleWindowTest, HidingALevelHidesItsRowsKeepsItsCountAndDropsTheSelection) {
    StartFramework();
    Console()->Clear();
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("careful");
    OpenConsole();
    ASSERT_EQ(Rows().size(), 2u);
    ASSERT_NE(RowWith("careful"), nullptr);
    gui_test::Click(RowWith("careful")->Center());
    ASSERT_NE(Console()->SelectedNode(), nullptr);
    EXPECT_EQ(Console()->SelectedNode()->LogMessage(), "careful");
    RunFrames(1);
    EXPECT_TRUE(RowWith("careful")->on);

    // The filter works on the drawn rows, not on the records. The toggle therefore still counts 1
    // warning, while the selected warning is no longer shown and loses its selection.
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Warning (1)"));
    EXPECT_FALSE(Console()->WarningFilter());
    RunFrames(1);
    EXPECT_EQ(RowWith("careful"), nullptr);
    EXPECT_NE(RowWith("plain"), nullptr);
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Toggle, "Warning (1)"), nullptr) << "the count stays";
    EXPECT_EQ(Console()->SelectedNode(), nullptr);

    // Selecting a row and clicking it again clears the selection.
    gui_test::Click(RowWith("plain")->Center());
    EXPECT_EQ(Console()->SelectedNode()->LogMessage(), "plain");
    gui_test::Click(RowWith("plain")->Center());
    EXPECT_EQ(Console()->SelectedNode(), nullptr);
}

TEST_F(ConsoleWindowTest, TheStackViewCopiesMessageAndStackTrace) {
    StartFramework();
    Console()->Clear();
    engine::Debug::LogException("broken", "at Broken()");
    OpenConsole();
    ASSERT_NE(RowWith("broken"), nullptr);
    gui_test::Click(RowWith("broken")->Center());
    RunFrames(1);
    // The stack view is a button drawn in the label style. It shows the message in its level's
    // colour and in bold, an empty line, and the stack; the copied text has the same parts without
    // the tags.
    const std::string label = "<color=#b23333ff><b>broken</b></color>\n\nat Broken()";
    const GUIDrawnWidget* stack = gui_test::Widget(GUIWidgetType::Button, label);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->style, "label");
    // Emptied first, so that a text left from elsewhere cannot satisfy the check after the click.
    engine::GUIUtility::SetSystemCopyBuffer("");
    gui_test::Click(stack->Center());
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "broken\n\nat Broken()");
}

TEST_F(ConsoleWindowTest, ClearAllEmptiesTheListAndAClearedSelectionIsNotRevivedByARecycledRecord) {
    // With a limit of 2, the third message is enough to push out the selected record.
    StartFramework({{"m_ConsoleWindow", {{"m_MaxLine", 2}}}});
    Console()->Clear();
    engine::Debug::Log("one");
    engine::Debug::Log("two");
    OpenConsole();
    gui_test::Click(RowWith("one")->Center());
    ASSERT_NE(Console()->SelectedNode(), nullptr);
    // "one" is pushed out, back to the pool, and its record comes back for "three".
    engine::Debug::Log("three");
    EXPECT_EQ(Console()->SelectedNode(), nullptr);
    RunFrames(1);
    // The rows are now "two" and "three". If the selection still pointed at the old record, the
    // reused one would light up as selected.
    for (const GUIDrawnWidget* row : Rows())
        EXPECT_FALSE(row->on) << row->text;

    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Clear All"));
    EXPECT_EQ(Console()->RecordCount(), 0);
    RunFrames(1);
    EXPECT_TRUE(Rows().empty());
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Toggle, "Info (0)"), nullptr);
}

TEST_F(ConsoleWindowTest, SwitchesAreStoredWhileTheConsoleIsShownAndReadAtStart) {
    StartFramework();
    auto* settings = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::SettingModule>();
    OpenConsole();
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Lock Scroll"));
    EXPECT_FALSE(Console()->LockScroll());
    RunFrames(1);
    // The default passed in is the opposite of the expected value, so a setting that was never
    // stored fails the check. The other reads of stored switches in this test do the same.
    EXPECT_FALSE(settings->GetBool("Debugger.Console.LockScroll", true));
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Lock Scroll"));
    RunFrames(1);
    EXPECT_TRUE(settings->GetBool("Debugger.Console.LockScroll", false));

    // A change while another page is shown waits for the console.
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Other</b>"));
    // Set by code and not by a click, so the switch changes while the console page is hidden; two
    // frames pass without it being stored.
    Console()->SetErrorFilter(false);
    RunFrames(2);
    EXPECT_FALSE(settings->HasSetting("Debugger.Console.ErrorFilter"));
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>Console</b>"));
    RunFrames(1); // its first frame as the shown page
    EXPECT_FALSE(settings->GetBool("Debugger.Console.ErrorFilter", true));

    // Written straight into the settings, past the console. After the restart the error filter
    // must come back from what the page stored, the fatal filter from this line, and the untouched
    // info filter stays on.
    settings->SetBool("Debugger.Console.FatalFilter", false);
    VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
    RunFrames(1);
    StartFramework();
    EXPECT_FALSE(Console()->ErrorFilter());
    EXPECT_FALSE(Console()->FatalFilter());
    EXPECT_TRUE(Console()->InfoFilter());
}

TEST_F(ConsoleWindowTest, SceneSettingsSetLimitAndColours) {
    // A colour may be given as four numbers or as a hex string: "#10203040" reads as the bytes 16,
    // 32, 48 and 64.
    StartFramework(
        {{"m_ConsoleWindow", {{"m_MaxLine", 3}, {"m_WarningColor", {1, 2, 3, 4}}, {"m_InfoColor", "#10203040"}}}});
    auto* console = Console();
    EXPECT_EQ(console->MaxLine(), 3);
    EXPECT_EQ(console->WarningColor(), engine::Color32(1, 2, 3, 4));
    EXPECT_EQ(console->InfoColor(), engine::Color32(16, 32, 48, 64));
    for (int i = 0; i < 5; ++i)
        engine::Debug::Log("x");
    EXPECT_EQ(console->RecordCount(), 3);

    ClearLogs();
    // 300 does not fit into a colour byte, whose largest value is 255.
    StartFramework({{"m_ConsoleWindow", {{"m_ErrorColor", {300, 0, 0, 0}}}}});
    EXPECT_TRUE(Logged(LogType::Error, "field 'm_ErrorColor' must be a colour")) << "the scene load names the field";
}

TEST_F(ConsoleWindowTest, ShutdownStopsRecordingAndADestroyedConsoleIsNotCalled) {
    StartFramework();
    auto* console = Console();
    console->Shutdown();
    EXPECT_EQ(console->RecordCount(), 0);
    engine::Debug::Log("after");
    EXPECT_EQ(console->RecordCount(), 0);

    // A console that never shut down unsubscribes when it is destroyed.
    {
        // This console is created directly, outside the framework's page tree, and leaves the
        // scope without a Shutdown call. Its destructor alone has to end the subscription before
        // the next message is logged.
        DebuggerModule::ConsoleWindow standalone;
        standalone.Initialize({});
        engine::Debug::Log("kept");
        EXPECT_EQ(standalone.RecordCount(), 1);
    }
    engine::Debug::Log("nobody listens"); // would reach freed memory under the sanitizer
}

} // namespace
