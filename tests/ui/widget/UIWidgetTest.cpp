/*
 * Covers the life of a UIWidget: creation under a parent, visibility, canvas order, update lists,
 * events, lists of icons and destruction. Most tests put a host widget without a window on a
 * hand-made object and call it directly, so updates happen when the test asks for them. The last
 * group loads templates through the resource module and lets a real window update and close its
 * widgets. Hooks are written to one shared log, and the order of its entries is what many checks
 * compare.
 */
#include "ui/widget/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "framework/event/GameEvent.h"
#include "framework/log/DefaultLogHelper.h"
#include "tests/support/PlayerFixture.h"
#include "tests/ui/window/WindowFixture.h"
#include "ui/window/WindowAttribute.h"

namespace ui_test {

// Records its hooks in a log shared by all instances.
class RecordingWidget : public VovavAzurav::UIWidget {
public:
    // The static list outlives a test, so the fixtures clear it before use.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    // Entries start with name(), which for a created widget is its type name and not that of its
    // object, as in "IconWidget.ScriptGenerator".
    void ScriptGenerator() override { Log().push_back(name() + ".ScriptGenerator"); }
    void BindMemberProperty() override { Log().push_back(name() + ".BindMemberProperty"); }
    void RegisterEvent() override { Log().push_back(name() + ".RegisterEvent"); }
    void OnCreate() override { Log().push_back(name() + ".OnCreate"); }
    void OnRefresh() override { Log().push_back(name() + ".OnRefresh"); }
    void OnDestroy() override { Log().push_back(name() + ".OnDestroy"); }
    void OnSetVisible(bool visible) override { Log().push_back(name() + (visible ? ".Shown" : ".Hidden")); }
};

class IconWidget : public RecordingWidget {
    ENGINE_TYPE(IconWidget)
};
class HostWidget : public RecordingWidget {
    ENGINE_TYPE(HostWidget)
};
// Needs an update every frame.
class TickingWidget : public RecordingWidget {
    ENGINE_TYPE(TickingWidget)
public:
    // Leaves out the base hook on purpose: calling it is what takes a widget off the update list.
    void OnUpdate() override { ++updates; }
    int updates = 0;
};
// Runs the base update hook, so it drops out of its parent's update list.
class PassiveWidget : public RecordingWidget {
    ENGINE_TYPE(PassiveWidget)
public:
    void OnUpdate() override {
        ++updates;
        UIWidget::OnUpdate();
    }
    int updates = 0;
};

// A window that makes a ticking widget on its "Content" child when created.
class WidgetHostWindow : public VovavAzurav::UIWindow {
    ENGINE_TYPE(WidgetHostWindow)
public:
    // Runs in a creation hook, so this widget is the window's first child, ahead of those a test
    // adds later.
    void ScriptGenerator() override { ticking = CreateWidget<TickingWidget>("Content"); }
    // Shared ownership lets a test look at the widget after its window has closed.
    std::shared_ptr<TickingWidget> ticking;
};

} // namespace ui_test

// The registrations stand outside the namespace and use full names. RecordingWidget is not
// registered itself, so the widgets name UIWidget as their base.
ENGINE_REGISTER_TYPE(ui_test::IconWidget, "UiTest.IconWidget", VovavAzurav::UIWidget)
ENGINE_REGISTER_TYPE(ui_test::HostWidget, "UiTest.HostWidget", VovavAzurav::UIWidget)
ENGINE_REGISTER_TYPE(ui_test::TickingWidget, "UiTest.TickingWidget", VovavAzurav::UIWidget)
ENGINE_REGISTER_TYPE(ui_test::PassiveWidget, "UiTest.PassiveWidget", VovavAzurav::UIWidget)
ENGINE_REGISTER_TYPE(ui_test::WidgetHostWindow, "UiTest.WidgetHostWindow", VovavAzurav::UIWindow)
UI_WINDOW_ATTRIBUTE(ui_test::WidgetHostWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::Tips, true, "Panel"))

namespace ui_test {
namespace {

using engine::GameObject;
using IconList = std::vector<std::shared_ptr<IconWidget>>;

// Widgets on hand-made objects: a host widget on "Host" (a canvas of order 8100) and items below it.
class UIWidgetTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Set before the first widget is created, so that messages logged during creation have a
        // helper to go to.
        VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>());
        RecordingWidget::Log().clear();
        hostObject = GameObject::CreateWithRect("Host");
        hostObject->AddComponent<engine::Canvas>()->SetSortingOrder(8100);
        host = std::make_shared<HostWidget>();
        // A null parent makes the host a root: no window owns it and nothing updates it unless a
        // test does.
        ASSERT_TRUE(host->Create(nullptr, hostObject));
        // The template stays outside the scene and is owned by the fixture, so it is never counted
        // among the host's children.
        prefab = GameObject::CreateDetachedWithRect("Icon");
        // Drops the host's own creation hooks, so a test starts with an empty log.
        RecordingWidget::Log().clear();
    }
    // The host and the template go while the engine is still up. The log is cleared last because
    // releasing them may still write to it.
    void TearDown() override {
        host.reset();
        prefab.reset();
        PlayerFixture::TearDown();
        RecordingWidget::Log().clear();
    }
    GameObject* Item(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::CreateWithRect(name, (parent != nullptr ? parent : hostObject)->transform());
    }
    // Counts without the destroyed children, which can still be listed under the transform.
    int LiveChildren(GameObject* go) const {
        int count = 0;
        for (const auto& child : go->transform()->Children())
            count += child->IsDestroyed() ? 0 : 1;
        return count;
    }

    GameObject* hostObject = nullptr;
    std::shared_ptr<HostWidget> host;
    std::unique_ptr<GameObject> prefab;
};

// The order of the five hooks is fixed: later ones may rely on what ScriptGenerator and
// BindMemberProperty have set up. Creation also links both ways, with the parent known to the
// widget and the widget listed by the parent.
TEST_F(UIWidgetTest, CreationRunsTheHooksInOrderAndJoinsTheParent) {
    GameObject* go = Item("Item");
    auto widget = host->CreateWidget<IconWidget>(go);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(RecordingWidget::Log(),
              (std::vector<std::string>{"IconWidget.ScriptGenerator", "IconWidget.BindMemberProperty",
                                        "IconWidget.RegisterEvent", "IconWidget.OnCreate", "IconWidget.OnRefresh"}));
    EXPECT_TRUE(widget->IsPrepare());
    EXPECT_EQ(widget->name(), "IconWidget");
    EXPECT_EQ(widget->Parent(), host.get());
    EXPECT_EQ(widget->gameObject(), go);
    EXPECT_EQ(widget->rectTransform(), go->transform());
    EXPECT_EQ(widget->Type(), VovavAzurav::UIBase::UIType::Widget);
    // The chain of parents ends at the host, which has no window.
    EXPECT_EQ(widget->OwnerWindow(), nullptr);
    ASSERT_EQ(host->ListChild().size(), 1u);
    EXPECT_EQ(host->ListChild()[0], widget);

    // By path under the host's rect transform, or under a given transform.
    Item("Slot", Item("Row"));
    EXPECT_NE(host->CreateWidget<IconWidget>("Row/Slot"), nullptr);
    EXPECT_NE(host->CreateWidget<IconWidget>(go->transform()->parent(), "Row"), nullptr);
    EXPECT_EQ(host->ListChild().size(), 3u);
}

TEST_F(UIWidgetTest, CanvasesKeepTheirOrderModuloAHundredAboveTheParentsCanvas) {
    struct Case {
        int own;
        int expected;
    };
    // The order is the parent's 8100 plus the own order modulo 100: 120 leaves 20 and gives 8120.
    // The remainder keeps its sign in C++, so -7 gives 8093, below the parent.
    const Case cases[] = {{7, 8107}, {120, 8120}, {0, 8100}, {-7, 8093}};
    for (const Case& c : cases) {
        GameObject* go = Item("Sorted");
        GameObject* inner = Item("Inner", go);
        inner->SetActive(false); // inactive canvases are sorted too
        go->AddComponent<engine::Canvas>()->SetSortingOrder(c.own);
        inner->AddComponent<engine::Canvas>()->SetSortingOrder(c.own);
        ASSERT_NE(host->CreateWidget<IconWidget>(go), nullptr);
        EXPECT_EQ(go->GetComponent<engine::Canvas>()->sortingOrder(), c.expected) << c.own;
        EXPECT_EQ(inner->GetComponent<engine::Canvas>()->sortingOrder(), c.expected) << c.own;
    }
}

TEST_F(UIWidgetTest, VisibilityIsTheObjectsActiveFlag) {
    GameObject* hidden = Item("Hidden");
    // The second argument is the initial visibility; false switches the object off.
    auto a = host->CreateWidget<IconWidget>(hidden, false);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(a->Visible());

    GameObject* inactive = Item("Inactive");
    inactive->SetActive(false);
    // Visible is the default, so creation switches an inactive object on.
    auto b = host->CreateWidget<IconWidget>(inactive);
    EXPECT_TRUE(inactive->activeSelf());

    RecordingWidget::Log().clear();
    b->SetVisible(false);
    EXPECT_FALSE(inactive->activeSelf());
    EXPECT_EQ(RecordingWidget::Log(), (std::vector<std::string>{"IconWidget.Hidden"}));
}

TEST_F(UIWidgetTest, CreationFailsWithoutAnObjectAndIsFatalWithoutARectTransform) {
    // The cast picks the overload that takes an object. A missing object, an unknown path and a
    // missing template give null, and none of them joins the host's list.
    EXPECT_EQ(host->CreateWidget<IconWidget>(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(host->CreateWidget<IconWidget>("NoSuchChild"), nullptr);
    EXPECT_EQ(host->CreateWidgetByPrefab<IconWidget>(nullptr), nullptr);
    EXPECT_TRUE(host->ListChild().empty());

    GameObject* plain = GameObject::Create("Plain", hostObject->transform());
    // Caught by hand so that the message can be checked, which has to name the object. If nothing
    // is thrown, ADD_FAILURE reports it.
    try {
        host->CreateWidget<IconWidget>(plain);
        ADD_FAILURE() << "no fatal log";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Plain ui base element need to be RectTransform"), std::string::npos)
            << e.what();
    }
}

// Growing from 3 to 5 adds two clones and leaves the first three in place. Shrinking to 1 destroys
// four widgets from the end, so the first one survives.
TEST_F(UIWidgetTest, AdjustIconNumGrowsFromTheTemplateAndShrinksFromTheEnd) {
    IconList icons;
    host->AdjustIconNum(icons, 3, hostObject->transform(), prefab.get());
    ASSERT_EQ(icons.size(), 3u);
    const auto third = icons[2];
    host->AdjustIconNum(icons, 5, hostObject->transform(), prefab.get());
    ASSERT_EQ(icons.size(), 5u);
    EXPECT_EQ(icons[2], third) << "existing items stay";
    EXPECT_EQ(host->ListChild().size(), 5u);
    EXPECT_EQ(icons[4]->transform()->parent(), hostObject->transform());
    RunFrames(1);
    EXPECT_EQ(LiveChildren(hostObject), 5);

    RecordingWidget::Log().clear();
    host->AdjustIconNum(icons, 1, hostObject->transform(), prefab.get());
    EXPECT_EQ(icons.size(), 1u);
    EXPECT_EQ(host->ListChild().size(), 1u);
    EXPECT_EQ(host->ListChild()[0], icons[0]);
    // The hooks have run by the time the call returns; the objects themselves are counted a frame
    // later.
    EXPECT_EQ(std::count(RecordingWidget::Log().begin(), RecordingWidget::Log().end(), "IconWidget.OnDestroy"), 4);
    RunFrames(1);
    EXPECT_EQ(LiveChildren(hostObject), 1);
}

TEST_F(UIWidgetTest, AsyncAdjustIconNumSpreadsTheWorkOverFrames) {
    // Held by a shared pointer because later frames go on filling the list after the call has
    // returned.
    auto icons = std::make_shared<IconList>();
    std::vector<int> indexes;
    // At 5 items per frame, 12 items take three frames: 5, 5 and 2. The callback gets each item
    // with its index, in rising order across the frames.
    host->AsyncAdjustIconNum<IconWidget>(icons, 12, hostObject->transform(), prefab.get(), "",
                                         VovavAzurav::UIBase::DefaultMaxNumPerFrame,
                                         [&](const std::shared_ptr<IconWidget>& item, int index) {
                                             EXPECT_NE(item, nullptr);
                                             indexes.push_back(index);
                                         });
    EXPECT_EQ(icons->size(), 5u) << "indices 0 to 4 in the calling frame";
    RunFrames(1);
    EXPECT_EQ(icons->size(), 10u);
    RunFrames(1);
    EXPECT_EQ(icons->size(), 12u);
    std::vector<int> expected(12);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(indexes, expected);

    // Shrinking reuses the first items and removes the rest at the end of the walk.
    const auto first = (*icons)[0];
    int calls = 0;
    // Three items fit within the limit of 5, so the walk and the removal finish in the calling
    // frame.
    host->AsyncAdjustIconNum<IconWidget>(icons, 3, hostObject->transform(), prefab.get(), "", 5,
                                         [&](const std::shared_ptr<IconWidget>&, int) { ++calls; });
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(icons->size(), 3u);
    EXPECT_EQ((*icons)[0], first);
    EXPECT_EQ(host->ListChild().size(), 3u);
}

// The pending work must end with the widget that started it, or it would create items under a
// parent that is gone. Three frames would have been enough for the remaining seven items.
TEST_F(UIWidgetTest, AsyncAdjustIconNumStopsWhenItsElementIsGone) {
    auto icons = std::make_shared<IconList>();
    host->AsyncAdjustIconNum<IconWidget>(icons, 12, hostObject->transform(), prefab.get());
    ASSERT_EQ(icons->size(), 5u);
    host.reset();
    RunFrames(3);
    EXPECT_EQ(icons->size(), 5u);
}

TEST_F(UIWidgetTest, DestroyRemovesTheWidgetAndTakesItsChildrenAlong) {
    // Without a parent: nothing.
    host->Destroy();
    RunFrames(1);
    EXPECT_FALSE(hostObject->IsDestroyed());

    auto outer = host->CreateWidget<IconWidget>(Item("Outer"));
    auto inner = outer->CreateWidget<PassiveWidget>(Item("Inner", outer->gameObject()));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Parent(), outer.get());
    RecordingWidget::Log().clear();
    // The parent's OnDestroy runs before the child's, and the host's list is empty as soon as the
    // call returns.
    outer->Destroy();
    EXPECT_TRUE(host->ListChild().empty());
    EXPECT_EQ(RecordingWidget::Log(), (std::vector<std::string>{"IconWidget.OnDestroy", "PassiveWidget.OnDestroy"}));
    RunFrames(1);
    EXPECT_EQ(LiveChildren(hostObject), 0);
    // The test still holds the widget through its shared pointer, but the widget has let go of its
    // object.
    EXPECT_EQ(outer->gameObject(), nullptr);
}

// The first InternalUpdate rebuilds the list by updating every child, and those that ran the base
// hook are left out afterwards. Its result tells the caller whether the host needs further
// updates, so one ticking child keeps the whole chain alive.
TEST_F(UIWidgetTest, OnlyChildrenThatNeedUpdatesStayInTheCachedList) {
    auto ticking = host->CreateWidget<TickingWidget>(Item("Ticking"));
    auto passive = host->CreateWidget<PassiveWidget>(Item("Passive"));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(host->InternalUpdate());
    EXPECT_EQ(ticking->updates, 3);
    EXPECT_EQ(passive->updates, 1) << "dropped out after the rebuild";

    // The rebuild gives the passive widget one more update, from 1 to 2, before it drops out
    // again. The ticking one gets both, from 3 to 5.
    passive->SetUpdateDirty(); // marks the chain: rebuilt once
    host->InternalUpdate();
    host->InternalUpdate();
    EXPECT_EQ(passive->updates, 2);
    EXPECT_EQ(ticking->updates, 5);

    // Without a child that needs updates, a host with the base hook needs none either.
    ticking->Destroy();
    EXPECT_FALSE(host->InternalUpdate());
    EXPECT_EQ(ticking->updates, 5);
}

TEST_F(UIWidgetTest, ASiblingSkippedWhileTheListIsRebuiltIsUpdatedFromTheNextFrame) {
    // Destroys itself in its first update, so the rebuild walk steps over the next sibling.
    class Leaving : public TickingWidget {
    public:
        void OnUpdate() override {
            TickingWidget::OnUpdate();
            Destroy();
        }
    };
    auto leaving = std::make_shared<Leaving>();
    ASSERT_TRUE(leaving->Create(host.get(), Item("Leaving")));
    auto staying = host->CreateWidget<TickingWidget>(Item("Staying"));
    host->InternalUpdate();
    host->InternalUpdate();
    host->InternalUpdate();
    // In the first update the leaving widget runs and the staying one is stepped over. The other
    // two updates reach the staying one, hence 2.
    EXPECT_EQ(leaving->updates, 1);
    EXPECT_EQ(staying->updates, 2);
}

// Both handlers listen to the same identifier and differ in their parameters. A send without
// arguments reaches the first and a send with a string and a number reaches the second, so each is
// called once.
TEST_F(UIWidgetTest, UIEventsReachTheirHandlersUntilTheWidgetGoes) {
    constexpr int kEventId = 91001;
    auto widget = host->CreateWidget<IconWidget>(Item("Listener"));
    int plain = 0;
    std::string got;
    widget->AddUIEvent(kEventId, [&] { ++plain; });
    widget->AddUIEvent(kEventId, [&](std::string text, int n) { got = text + std::to_string(n); });
    VovavAzurav::GameEvent::Send(kEventId);
    // Passed as a std::string to agree with the type the handler takes.
    VovavAzurav::GameEvent::Send(kEventId, std::string("n="), 4);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(got, "n=4");

    // Destroying the widget also removes its handlers; the counter they write to belongs to the
    // test.
    widget->Destroy();
    VovavAzurav::GameEvent::Send(kEventId);
    EXPECT_EQ(plain, 1);
}

// ---- with the resource module and windows -------------------------------------------------------------------

class WidgetResourceTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        RecordingWidget::Log().clear();
        WriteBuiltIn("Panel", PanelObject("Panel"));
        // The template sits away from the origin, so a local position of zero later shows that
        // creation resets it.
        nlohmann::json icon = {{"name", "IconWidget"}, {"rectTransform", {{"anchoredPosition", {12, 34}}}}};
        // Comes last because the panel has to be written before the UI starts. The template is
        // stored under the widget's type name, which is how creation by type finds it.
        StartUI({{"IconWidget", icon}});
    }
};

TEST_F(WidgetResourceTest, WidgetsLoadTheirTemplatesThroughTheResourceModule) {
    ui->ShowUI<WidgetHostWindow>();
    auto* window = ui->GetWindow<WidgetHostWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->gameObject(), nullptr);
    engine::Transform* content = window->transform()->Find("Content");

    auto icon = window->CreateWidgetByType<IconWidget>(content);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform()->parent(), content);
    EXPECT_EQ(icon->transform()->localPosition(), engine::Vector3{});
    EXPECT_EQ(icon->OwnerWindow(), window);
    // A template that does not exist gives null and an error with its path, not an exception.
    EXPECT_EQ(window->CreateWidgetByPath<IconWidget>(content, "NoSuchTemplate"), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Create widget by path 'NoSuchTemplate' failed"));

    auto task = window->CreateWidgetByTypeAsync<IconWidget>(content);
    // The load ends in a later frame, so frames must run before the result can be read.
    ASSERT_TRUE(Await(task));
    auto loaded = task.GetResult();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->transform()->parent(), content);
    EXPECT_EQ(window->ListChild().size(), 3u); // the ticking one, then these two
}

// The window closes between the request and the end of the load. The finished load must not put a
// widget under a parent that is gone.
TEST_F(WidgetResourceTest, AnAsyncWidgetOfAClosedWindowIsNeverMade) {
    ui->ShowUI<WidgetHostWindow>();
    auto* window = ui->GetWindow<WidgetHostWindow>();
    ASSERT_NE(window->gameObject(), nullptr);
    auto task = window->CreateWidgetByTypeAsync<IconWidget>(window->transform()->Find("Content"));
    ui->CloseUI<WidgetHostWindow>();
    ASSERT_TRUE(Await(task));
    // The task may end with null or without success, and both are accepted. The result is read
    // only after success, since reading it otherwise could raise an error.
    EXPECT_EQ(task.IsCompletedSuccessfully() ? task.GetResult() : nullptr, nullptr);
    RunFrames(1);
    // A clone left behind in the scene would be found under this name.
    EXPECT_EQ(engine::GameObject::Find("IconWidget"), nullptr);
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(WidgetResourceTest, AWindowUpdatesItsWidgetsAndDestroysThemWhenItCloses) {
    ui->ShowUI<WidgetHostWindow>();
    auto* window = ui->GetWindow<WidgetHostWindow>();
    // A copy of the pointer, because the window and its own member are gone by the end of the
    // test.
    std::shared_ptr<TickingWidget> ticking = window->ticking;
    ASSERT_NE(ticking, nullptr);
    EXPECT_EQ(ticking->OwnerWindow(), window);
    RunFrames(3);
    // Here the window does the updating: one call for each of the three frames, with none added by
    // showing it.
    EXPECT_EQ(ticking->updates, 3);

    window->SetVisible(false); // hidden windows are not updated
    RunFrames(2);
    EXPECT_EQ(ticking->updates, 3);

    RecordingWidget::Log().clear();
    ui->CloseUI<WidgetHostWindow>();
    // Checked before another frame runs, so closing has to call the hook itself; the object is
    // released a frame later.
    EXPECT_EQ(RecordingWidget::Log(), (std::vector<std::string>{"TickingWidget.OnDestroy"}));
    RunFrames(1);
    EXPECT_EQ(ticking->gameObject(), nullptr);
}

} // namespace
} // namespace ui_test
