// The pool pages: the object pools of ObjectPoolModule and the reference pool's per-type counters.

// Record types registered here belong to a code library of their own, so the reference-pool page groups them
// apart from the system's.
#define ENGINE_MODULE_NAME "pages_tests"

#include <gtest/gtest.h>

#include <deque>

#include "debugger/pages/MemoryPoolPoolInformationWindow.h"
#include "debugger/pages/ObjectPoolInformationWindow.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/ModuleSystem.h"
#include "framework/objectpool/ObjectBase.h"
#include "framework/objectpool/ObjectPoolModule.h"
#include "tests/debugger/pages/PageTestScene.h"

namespace pages_test {

// The plain target of a pooled wrapper. PooledThing::Release counts its calls here through a raw
// pointer, so a Thing has to live until the pools holding it have shut down.
struct Thing {
    int releases = 0;
};

// A pooled wrapper of a Thing.
class PooledThing : public VovavAzurav::ObjectBase {
    ENGINE_TYPE(PooledThing)
public:
    // Takes the wrapper from MemoryPool and stores the target twice: in the base through
    // Initialize, and in the typed `thing` that Release works on. The caller keeps ownership of
    // the Thing.
    static PooledThing* Make(const std::string& name, Thing* thing, bool locked = false, int priority = 0) {
        auto* obj = VovavAzurav::MemoryPool::Acquire<PooledThing>();
        obj->Initialize(name, thing, locked, priority);
        obj->thing = thing;
        return obj;
    }
    // Drops the typed pointer along with the base's state, so that a cleared wrapper no longer
    // points at its former Thing. Release needs that pointer and has to come before this call.
    void Clear() override {
        ObjectBase::Clear();
        thing = nullptr;
    }
    void Release(bool) override { ++thing->releases; }
    Thing* thing = nullptr;
};

// Reference-pool records whose short names sort the other way round from their full names.
class AppleRecord : public engine::Reflected, public VovavAzurav::IMemory {
    ENGINE_TYPE(AppleRecord)
public:
    void Clear() override {}
};
class ZebraRecord : public engine::Reflected, public VovavAzurav::IMemory {
    ENGINE_TYPE(ZebraRecord)
public:
    void Clear() override {}
};
// Not registered: grouped with the system's records under its C++ name.
class LooseRecord : public VovavAzurav::IMemory {
public:
    void Clear() override {}
};

} // namespace pages_test

// The page prints the registered string, as in "pages_test.PooledThing.single", so the texts
// expected below change with it.
ENGINE_REGISTER_TYPE(pages_test::PooledThing, "pages_test.PooledThing", VovavAzurav::ObjectBase)
ENGINE_REGISTER_TYPE(pages_test::AppleRecord, "zz.AppleRecord", engine::Reflected, VovavAzurav::IMemory)
ENGINE_REGISTER_TYPE(pages_test::ZebraRecord, "aa.ZebraRecord", engine::Reflected, VovavAzurav::IMemory)

namespace pages_test {
namespace {

using namespace VovavAzurav;
using engine::GUIWidgetType;

// The label texts of the horizontal row that starts with the label `first`.
std::vector<std::string> RowFrom(const std::vector<std::string>& labels, const std::string& first, size_t columns) {
    // Labels come in drawing order, so a row is the first match and its next `columns` - 1
    // neighbours. If several tables contain the same text, the first one drawn is read.
    auto it = std::find(labels.begin(), labels.end(), first);
    // A label that was not drawn leaves `it` at end(), and 0 < columns then gives an empty row.
    // The same check keeps a row that is cut short from being read past the end.
    if (static_cast<size_t>(labels.end() - it) < columns) return {};
    return {it, it + static_cast<std::ptrdiff_t>(columns)};
}

class ObjectPoolPageTest : public PageTestScene {
protected:
    void TearDown() override {
        PageTestScene::TearDown(); // shuts the pools down while the things still live
        MemoryPool::ClearAll();
    }
    Thing& NewThing() { return things.emplace_back(); }
    // A deque, because emplace_back keeps references to its elements valid. A growing vector would
    // move the things away from the addresses the wrappers hold.
    std::deque<Thing> things;
};

TEST_F(ObjectPoolPageTest, ShowsEveryPoolWithItsEntries) {
    StartFramework(nlohmann::json::object(), {"VovavAzurav.ObjectPoolModule"});
    auto* objectPools = ModuleSystem::GetModule<ObjectPoolModule>();
    ASSERT_NE(objectPools, nullptr);
    IObjectPool<PooledThing>* single = objectPools->CreateSingleSpawnObjectPool<PooledThing>("single");
    IObjectPool<PooledThing>* multi = objectPools->CreateMultiSpawnObjectPool<PooledThing>("multi");
    objectPools->CreateSingleSpawnObjectPool<PooledThing>("empty");
    // The last argument registers the entry as already in use. With locked = true and priority 3
    // it accounts for the "True" and "3" cells checked below.
    single->Register(PooledThing::Make("busy", &NewThing(), true, 3), true);
    single->Register(PooledThing::Make("", &NewThing()), false);
    multi->Register(PooledThing::Make("shared", &NewThing()), true);
    // Registering "shared" as in use makes one holder and this spawn a second, hence the 2 in its
    // Count column.
    ASSERT_NE(multi->Spawn("shared"), nullptr);

    ObjectPoolInformationWindow page;
    page.Initialize({});
    Show(page);
    EXPECT_EQ(Value("Object Pool Count"), "3");
    const std::vector<std::string> labels = Labels();
    for (const char* pool : {"single", "multi", "empty"}) {
        EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>Object Pool: pages_test.PooledThing." + std::string(pool) + "</b>"))
            << pool;
    }
    // Value returns the first row with this title. All three pools hold the same type, so it does
    // not matter whose row that is.
    EXPECT_EQ(Value("Type"), "pages_test.PooledThing");

    // Single spawn: whether the entry is in use; the unnamed entry shows "<None>".
    EXPECT_EQ(RowFrom(labels, "<b>Name</b>", 6),
              (std::vector<std::string>{"<b>Name</b>", "<b>Locked</b>", "<b>In Use</b>", "<b>Flag</b>",
                                        "<b>Priority</b>", "<b>Last Use Time</b>"}));
    std::vector<std::string> busy = RowFrom(labels, "busy", 6);
    // RowFrom returns an empty vector when the row is missing, so the size is settled before
    // begin() + 5 and busy[5] are used.
    ASSERT_EQ(busy.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(busy.begin(), busy.begin() + 5),
              (std::vector<std::string>{"busy", "True", "True", "True", "3"}));
    // The time varies from run to run, so the text is compared by its length alone, 19 characters.
    EXPECT_EQ(busy[5].size(), std::string("yyyy-MM-dd HH:mm:ss").size()) << busy[5];
    EXPECT_EQ(RowFrom(labels, "<None>", 3), (std::vector<std::string>{"<None>", "False", "False"}));

    // Multi spawn: how many hold the entry.
    EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>Count</b>"));
    EXPECT_EQ(RowFrom(labels, "shared", 3), (std::vector<std::string>{"shared", "False", "2"}));

    EXPECT_EQ(std::count(labels.begin(), labels.end(), "<i>Object Pool is Empty ...</i>"), 1);
    const engine::GUIDrawnWidget* locked = engine::GUIRecord::Find(GUIWidgetType::Label, "<b>Locked</b>");
    ASSERT_NE(locked, nullptr);
    EXPECT_FLOAT_EQ(locked->rect.width, 60);
}

TEST_F(ObjectPoolPageTest, WithoutTheModuleItReportsFatalAndShowsNoPools) {
    StartFramework(); // the overlay starts whole although its pool page finds no module
    // Checked before this test builds a page of its own, so the message comes from starting the
    // overlay.
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Object pool component is invalid."));
    EXPECT_NE(debugger->GetDebuggerWindow("Other/Settings"), nullptr);
    ObjectPoolInformationWindow page;
    page.Initialize({});
    Show(page);
    EXPECT_EQ(Value("Object Pool Count"), "0");
    EXPECT_EQ(engine::GUIRecord::FindAll(GUIWidgetType::Box).size(), 1u);
}

class ReferencePoolPageTest : public PageTestScene {
protected:
    void SetUp() override {
        PageTestScene::SetUp();
        // The counters outlast a single test, so leftovers from earlier tests would change the
        // pool count and the rows expected below.
        MemoryPool::ClearAll();
        // Saved here and put back in TearDown, since the test turns the strict check on for
        // everyone.
        m_strict = MemoryPool::EnableStrictCheck();
    }
    void TearDown() override {
        MemoryPool::SetEnableStrictCheck(m_strict);
        MemoryPool::ClearAll();
        PageTestScene::TearDown();
    }
    bool m_strict = false;
};

TEST_F(ReferencePoolPageTest, GroupsByLibraryAndTheToggleSwitchesNameAndOrderInTheSamePass) {
    MemoryPool::SetEnableStrictCheck(true);
    // Both are taken before the first goes back, so the second cannot reuse the first. `apple2`
    // stays out while the page is drawn, which gives the row one record in use.
    auto* apple1 = MemoryPool::Acquire<AppleRecord>();
    auto* apple2 = MemoryPool::Acquire<AppleRecord>();
    MemoryPool::Release(apple1);
    MemoryPool::Release(MemoryPool::Acquire<ZebraRecord>());
    MemoryPool::Release(MemoryPool::Acquire<LooseRecord>());

    MemoryPoolPoolInformationWindow page;
    Show(page);
    EXPECT_EQ(Value("Enable Strict Check"), "True");
    EXPECT_EQ(Value("Memory Pool Count"), "3");
    std::vector<std::string> labels = Labels();
    const auto ours = std::find(labels.begin(), labels.end(), "<b>Assembly: pages_tests</b>");
    const auto system = std::find(labels.begin(), labels.end(),
                                  "<b>Assembly: " + MemoryPoolPoolInformationWindow::SystemLibraryName() + "</b>");
    // Both headers must exist before their order is compared: a missing system header would be
    // end(), and `ours` would still come before it.
    ASSERT_NE(ours, labels.end());
    ASSERT_NE(system, labels.end());
    EXPECT_LT(ours, system); // first seen first

    // Collects the first cell of the two rows below the first matching header. Rows are seven
    // labels wide, so the names sit 7 and 14 labels after the header. Requiring more than 7 labels
    // from `it` to the end keeps the step dereferenceable, and a missing header gives no names.
    auto namesAfter = [](const std::vector<std::string>& all, const std::string& header) {
        std::vector<std::string> names;
        auto it = std::find(all.begin(), all.end(), header);
        for (int row = 0; row < 2 && it != all.end() && all.end() - it > 7; ++row) {
            it += 7;
            names.push_back(*it);
        }
        return names;
    };
    EXPECT_EQ(namesAfter(labels, "<b>Class Name</b>"), (std::vector<std::string>{"AppleRecord", "ZebraRecord"}));
    // Two acquires and one release leave one record free and one in use, with two acquired and one
    // released in total.
    EXPECT_EQ(RowFrom(labels, "AppleRecord", 7),
              (std::vector<std::string>{"AppleRecord", "1", "1", "2", "1", "2", "0"}));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "LooseRecord"), labels.end());

    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Show Full Class Name"));
    // Labels() returns a copy, so the new frame has to be read again. The assignment invalidates
    // `ours` and `system`, which must not be used from here on.
    labels = Labels(); // the frame in which the toggle flipped
    // The same two rows in reverse: "aa." sorts before "zz.", while by short name Apple comes
    // before Zebra.
    EXPECT_EQ(namesAfter(labels, "<b>Full Class Name</b>"),
              (std::vector<std::string>{"aa.ZebraRecord", "zz.AppleRecord"}));
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "<b>Class Name</b>"), labels.end());
    MemoryPool::Release(apple2);
}

} // namespace
} // namespace pages_test
