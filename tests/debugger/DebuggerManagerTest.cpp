/*
 * Tests the tree of debugger pages on its own, without a scene or a GUI. Pages are registered
 * under slash-separated paths, the manager makes the groups in between, and selection follows the
 * same paths by setting an index in the groups it passes. The test pages write the calls they get
 * into one shared journal, so many checks compare it with the expected calls in their order. Tests
 * interested in later calls clear it after registering, because registration already adds the
 * Initialize lines. The last test obtains the manager through the module system instead.
 */
#include "debugger/DebuggerManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "framework/module/ModuleImpSystem.h"

namespace {

using VovavAzurav::DebuggerManager;
using VovavAzurav::IDebuggerWindow;
using VovavAzurav::IDebuggerWindowGroup;
using VovavAzurav::VovavAzuravException;

// A page that writes its calls into a shared journal as "<name>.<call>".
class JournalPage : public IDebuggerWindow {
public:
    JournalPage(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}
    // Only the number of arguments is written down, which is enough to show that they were passed
    // on.
    void Initialize(const std::vector<std::any>& args) override {
        m_journal.push_back(m_name + ".Initialize(" + std::to_string(args.size()) + ")");
    }
    void Shutdown() override { m_journal.push_back(m_name + ".Shutdown"); }
    void OnEnter() override { m_journal.push_back(m_name + ".OnEnter"); }
    void OnLeave() override { m_journal.push_back(m_name + ".OnLeave"); }
    void OnUpdate(float elapse, float real) override { m_journal.push_back(m_name + ".OnUpdate"); }
    void OnDraw() override { m_journal.push_back(m_name + ".OnDraw"); }

private:
    std::string m_name;
    // One journal is shared by the pages so that the order of calls between different pages is
    // kept. As a reference it must outlive them.
    std::vector<std::string>& m_journal;
};

// Fails when the action returns without raising and also when the message differs from the
// expected one. An exception of another type is not caught here and ends the test as a failure.
void ExpectRaises(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const VovavAzuravException& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

class DebuggerManagerTest : public ::testing::Test {
protected:
    JournalPage& Page(const std::string& name) { return pages.emplace_back(name, journal); }
    // The page is named after its full path, so a journal line tells where in the tree the call
    // arrived.
    void Register(const std::string& path) { manager.RegisterDebuggerWindow(path, &Page(path), {}); }
    // The answer is null both for a missing path and for a path that leads to a page and not to a
    // group.
    IDebuggerWindowGroup* Group(const std::string& path) {
        return dynamic_cast<IDebuggerWindowGroup*>(manager.GetDebuggerWindow(path));
    }

    // The order of these members matters. They are destroyed in reverse: first the manager, then
    // the pages it points to, then the journal the pages write into.
    std::vector<std::string> journal;
    // A deque leaves existing elements in place when it grows at the end. The manager holds plain
    // pointers to the pages, which a growing vector would invalidate.
    std::deque<JournalPage> pages;
    DebuggerManager manager;
};

TEST_F(DebuggerManagerTest, PathsBuildGroupsInOrderOfFirstUse) {
    for (const char* path : {"Console", "Information/System", "Information/Input/Summary", "Information/Input/Touch",
                             "Information/Other/Scene", "Other/Settings"}) {
        Register(path);
    }
    using Names = std::vector<std::string>;
    // "Information" comes second because its first page was registered second; later pages below
    // it do not move it.
    EXPECT_EQ(manager.DebuggerWindowRoot()->GetDebuggerWindowNames(), (Names{"Console", "Information", "Other"}));
    EXPECT_EQ(Group("Information")->GetDebuggerWindowNames(), (Names{"System", "Input", "Other"}));
    EXPECT_EQ(Group("Information/Input")->GetDebuggerWindowNames(), (Names{"Summary", "Touch"}));
    // Touch was the fourth path registered, hence index 3. The lookup must return the very page
    // that was handed in.
    EXPECT_EQ(manager.GetDebuggerWindow("Information/Input/Touch"), &pages[3]);
    // Registration initialises the page only; groups made on the way are not.
    EXPECT_EQ(journal.front(), "Console.Initialize(0)");
    // Six pages give six lines, although four groups were created along the way.
    EXPECT_EQ(journal.size(), 6u);
    manager.RegisterDebuggerWindow("Extra", &Page("Extra"), {1, std::string("two")});
    EXPECT_EQ(journal.back(), "Extra.Initialize(2)");

    // A single final '/' belongs to the name.
    Register("Tail/");
    EXPECT_EQ(manager.DebuggerWindowRoot()->GetDebuggerWindowNames().back(), "Tail/");
    EXPECT_EQ(manager.GetDebuggerWindow("Tail/"), &pages.back());
    EXPECT_EQ(manager.GetDebuggerWindow("Tail"), nullptr);
}

TEST_F(DebuggerManagerTest, RegistrationRefusesBadPathsPagesAndTakenNames) {
    Register("Console");
    Register("Information/System");
    // The refusals fall into three kinds: invalid arguments, a name already taken by a page or by
    // a group, and a path that would need a page to have children. The final count shows that the
    // root still has its two entries.
    ExpectRaises([&] { manager.RegisterDebuggerWindow("", &Page("x"), {}); }, "Path is invalid.");
    ExpectRaises([&] { manager.RegisterDebuggerWindow("Other", nullptr, {}); }, "Debugger window is invalid.");
    ExpectRaises([&] { Register("Console"); }, "Debugger window has been registered.");
    ExpectRaises([&] { Register("Information"); }, "Debugger window has been registered.");
    ExpectRaises([&] { Register("Console/Inner"); },
                 "Debugger window has been registered, can not create debugger window group.");
    ExpectRaises([&] { Register("Information/System/Deeper"); },
                 "Debugger window has been registered, can not create debugger window group.");
    EXPECT_EQ(manager.DebuggerWindowRoot()->DebuggerWindowCount(), 2);
}

TEST_F(DebuggerManagerTest, MissingPathsAnswerFalseOrNoneAndChangeNothing) {
    Register("Console");
    Register("Information/System");
    Register("Information/Screen");
    journal.clear();
    // The list covers an empty path, a missing first part, a path leading through a page, and a
    // missing last part. "Information/" fails as well, because the final slash makes it a
    // different name from the group's.
    for (const char* path : {"", "Nothing", "Nothing/Else", "Console/Inner", "Information/Nothing", "Information/"}) {
        EXPECT_EQ(manager.GetDebuggerWindow(path), nullptr) << path;
        EXPECT_FALSE(manager.UnregisterDebuggerWindow(path)) << path;
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Group("Information")->DebuggerWindowCount(), 2);

    // A selection that fails inside "Information" still moved the root onto it.
    EXPECT_EQ(manager.DebuggerWindowRoot()->SelectedIndex(), 0);
    EXPECT_FALSE(manager.SelectDebuggerWindow("Information/Nothing"));
    EXPECT_EQ(manager.DebuggerWindowRoot()->SelectedIndex(), 1);
    // "Console" is a page and cannot be entered as a group, so this path fails without moving the
    // root, which stays on 1.
    EXPECT_FALSE(manager.SelectDebuggerWindow("Console/Inner"));
    EXPECT_EQ(manager.DebuggerWindowRoot()->SelectedIndex(), 1);
    EXPECT_FALSE(manager.SelectDebuggerWindow(""));
}

TEST_F(DebuggerManagerTest, SelectionMovesIndicesWithoutNotifyingAndUpdatesReachOnlyTheSelectedLeaf) {
    Register("Console");
    Register("Profiler/Summary");
    Register("Profiler/Memory/Summary");
    Register("Profiler/Memory/Texture");
    journal.clear();
    EXPECT_TRUE(manager.SelectDebuggerWindow("Profiler/Memory/Texture"));
    EXPECT_TRUE(journal.empty()) << "selection calls neither OnLeave nor OnEnter";
    EXPECT_EQ(manager.DebuggerWindowRoot()->SelectedIndex(), 1);
    EXPECT_EQ(Group("Profiler")->SelectedIndex(), 1);
    EXPECT_EQ(Group("Profiler/Memory")->SelectedIndex(), 1);

    manager.Update(0.1f, 0.1f);
    EXPECT_TRUE(journal.empty()) << "an inactive overlay updates no page";
    manager.SetActiveWindow(true);
    manager.Update(0.1f, 0.1f);
    // Called on the root, both notifications run down the chain of selected entries, root to
    // Profiler to Memory, and reach only the Texture page at its end.
    manager.DebuggerWindowRoot()->OnEnter();
    manager.DebuggerWindowRoot()->OnLeave();
    EXPECT_EQ(journal, (std::vector<std::string>{"Profiler/Memory/Texture.OnUpdate", "Profiler/Memory/Texture.OnEnter",
                                                 "Profiler/Memory/Texture.OnLeave"}));

    // An index outside the children selects nothing, and nothing is forwarded.
    journal.clear();
    Group("Profiler")->SetSelectedIndex(5);
    EXPECT_EQ(Group("Profiler")->SelectedWindow(), nullptr);
    Group("Profiler")->SetSelectedIndex(-1);
    EXPECT_EQ(Group("Profiler")->SelectedWindow(), nullptr);
    // The overlay is still active, so the silence comes from the chain, which ends at Profiler.
    manager.Update(0.1f, 0.1f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DebuggerManagerTest, RemovalShutsThePageDownAndShutdownEmptiesTheTreeInOrder) {
    Register("Console");
    Register("Information/System");
    Register("Information/Screen");
    Register("Other/Settings");
    journal.clear();
    EXPECT_TRUE(manager.UnregisterDebuggerWindow("Information/System"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Information/System.Shutdown"}));
    EXPECT_EQ(Group("Information")->GetDebuggerWindowNames(), (std::vector<std::string>{"Screen"}));
    EXPECT_FALSE(manager.UnregisterDebuggerWindow("Information/System"));

    journal.clear();
    // Switched on first, so that the check after Shutdown can see it being switched off.
    manager.SetActiveWindow(true);
    manager.Shutdown();
    EXPECT_FALSE(manager.ActiveWindow());
    // Pages are shut down in tree order, with a group's pages at the position of the group.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Console.Shutdown", "Information/Screen.Shutdown", "Other/Settings.Shutdown"}));
    EXPECT_EQ(manager.DebuggerWindowRoot()->DebuggerWindowCount(), 0);
    EXPECT_TRUE(manager.DebuggerWindowRoot()->GetDebuggerWindowNames().empty());
}

TEST_F(DebuggerManagerTest, IsTheLastUpdatedModuleMadeForItsInterface) {
    // The module is requested by its interface, and the cast shows which class was made for it.
    auto* made = VovavAzurav::ModuleImpSystem::GetModule<VovavAzurav::IDebuggerManager>();
    ASSERT_NE(dynamic_cast<DebuggerManager*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<DebuggerManager*>(made)->Priority(), -1);
    EXPECT_TRUE(DebuggerManager::StaticType().HasFlag(VovavAzurav::UpdateModuleAttribute));
    EXPECT_FALSE(made->ActiveWindow());
    // The module system is shared by the whole process, so the manager made here is taken down
    // again before another test runs.
    VovavAzurav::ModuleImpSystem::Shutdown();
}

} // namespace
