/*
 * Tests the module that opens, stacks, hides and closes windows, along with the window base class,
 * the window attribute and the safe area inset of the UI root. Small window classes differ mainly
 * in their attribute, which selects layer, template, full-screen flag and hide delay. A test shows
 * them through the module, steps frames on a manual clock, and compares the stack, the sorting
 * orders and the hook counts that each class records under its registered name. Window state
 * changes within the call, but panel objects vanish only after a further frame, which is why many
 * tests step one before counting panels. The safe area tests use their own fixture with a scaled
 * canvas and work on the module's static root.
 */
#include "ui/window/UIModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/GameModule.h"
#include "tests/ui/window/WindowFixture.h"
#include "ui/window/WindowAttribute.h"

namespace ui_test {

using VovavAzurav::UILayer;
using VovavAzurav::UIModule;
using VovavAzurav::UIWindow;
using VovavAzurav::WindowAttribute;

// Each use makes a distinct type with the recording hooks inherited unchanged. Distinct types are
// needed because both the open windows and the hook records are looked up by type.
#define UI_TEST_WINDOW(Name)                                                                                           \
    class Name : public RecordingWindow {                                                                              \
        ENGINE_TYPE(Name)                                                                                              \
    };

UI_TEST_WINDOW(FirstWindow)      // layer UI, built-in "Panel"
UI_TEST_WINDOW(SecondWindow)     // layer UI, built-in "Panel"
UI_TEST_WINDOW(SystemWindow)     // layer System, built-in "Panel"
UI_TEST_WINDOW(BottomWindow)     // layer Bottom, built-in "Panel"
UI_TEST_WINDOW(FullWindow)       // layer UI, built-in "Panel", full screen
UI_TEST_WINDOW(AsyncFullWindow)  // layer UI, "AsyncPanel" through the resource module, full screen
UI_TEST_WINDOW(PlainWindow)      // no attribute: template "PlainWindow" through the resource module
UI_TEST_WINDOW(NestedWindow)     // layer System, built-in "NestedPanel"
UI_TEST_WINDOW(BareWindow)       // layer UI, built-in "BarePanel" (no canvas)
UI_TEST_WINDOW(MissingWindow)    // layer UI, built-in "NoSuchPanel"
UI_TEST_WINDOW(QuickCloseWindow) // layer UI, built-in "Panel", hide delay 0

// Updated every frame; counts its updates.
class TickingWindow : public RecordingWindow {
    ENGINE_TYPE(TickingWindow)
public:
    // Only this class and its override count updates, in the same record as the other hooks.
    void OnUpdate() override { ++record().updated; }
};

// Closes itself from its creation hook.
class SelfClosingWindow : public RecordingWindow {
    ENGINE_TYPE(SelfClosingWindow)
public:
    void OnCreate() override {
        // The base hook records the creation, so it runs before Close; the test expects one
        // creation and one destruction.
        RecordingWindow::OnCreate();
        Close();
    }
};

} // namespace ui_test

// The registered name is the key for the stack and the hook records, and its part after the dot
// becomes the panel object's name. PlainWindow is registered but deliberately gets no attribute
// below, so that the defaults can be tested.
ENGINE_REGISTER_TYPE(ui_test::FirstWindow, "UiTest.FirstWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::SecondWindow, "UiTest.SecondWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::SystemWindow, "UiTest.SystemWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::BottomWindow, "UiTest.BottomWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::FullWindow, "UiTest.FullWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::AsyncFullWindow, "UiTest.AsyncFullWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::PlainWindow, "UiTest.PlainWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::NestedWindow, "UiTest.NestedWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::BareWindow, "UiTest.BareWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::MissingWindow, "UiTest.MissingWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::QuickCloseWindow, "UiTest.QuickCloseWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::TickingWindow, "UiTest.TickingWindow", VovavAzurav::UIWindow)
ENGINE_REGISTER_TYPE(ui_test::SelfClosingWindow, "UiTest.SelfClosingWindow", VovavAzurav::UIWindow)
UI_WINDOW_ATTRIBUTE(ui_test::FirstWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "Panel"))
UI_WINDOW_ATTRIBUTE(ui_test::SecondWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "Panel"))
UI_WINDOW_ATTRIBUTE(ui_test::SystemWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::System, true, "Panel"))
UI_WINDOW_ATTRIBUTE(ui_test::BottomWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::Bottom, true, "Panel"))
UI_WINDOW_ATTRIBUTE(ui_test::FullWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "Panel", true))
UI_WINDOW_ATTRIBUTE(ui_test::AsyncFullWindow,
                    VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, "AsyncPanel", true))
UI_WINDOW_ATTRIBUTE(ui_test::NestedWindow,
                    VovavAzurav::WindowAttribute(VovavAzurav::UILayer::System, true, "NestedPanel"))
UI_WINDOW_ATTRIBUTE(ui_test::BareWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "BarePanel"))
UI_WINDOW_ATTRIBUTE(ui_test::MissingWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "NoSuchPanel"))
UI_WINDOW_ATTRIBUTE(ui_test::QuickCloseWindow,
                    VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "Panel", false, 0))
UI_WINDOW_ATTRIBUTE(ui_test::TickingWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "Panel"))
UI_WINDOW_ATTRIBUTE(ui_test::SelfClosingWindow, VovavAzurav::WindowAttribute(VovavAzurav::UILayer::UI, true, "Panel"))

namespace ui_test {
namespace {

using engine::LogType;

constexpr int kFramesPerSecond = 60; // the fixture's manual clock

class UIModuleTest : public WindowFixture {
protected:
    // Built-in templates shared by the tests. "NoSuchPanel" is left unwritten on purpose so that
    // MissingWindow fails to load, and the false argument leaves BarePanel without its root
    // canvas.
    void SetUp() override {
        WindowFixture::SetUp();
        WriteBuiltIn("Panel", PanelObject("Panel"));
        WriteBuiltIn("NestedPanel", NestedPanelObject("NestedPanel"));
        WriteBuiltIn("BarePanel", PanelObject("BarePanel", false));
    }
    // Packs the two templates that are loaded through the resource module instead of the built-in
    // resources: one named by an attribute, one by the class name alone.
    void StartWithPackedPanels() {
        StartUI({{"AsyncPanel", PanelObject("AsyncPanel")}, {"PlainWindow", PanelObject("PlainWindow")}});
    }
    template <class T> T* Window() const { return ui->GetWindow<T>(); }
    // The record belongs to the type name and not to the window, so it can still be read after the
    // window is closed, and its counts add up over several instances.
    template <class T> HookRecord& Record() const { return RecordingWindow::RecordOf(engine::TypeOf<T>().FullName()); }
};

TEST_F(UIModuleTest, LayersOrderTheStackAndGiveSortingOrders) {
    StartWithPackedPanels();
    ui->ShowUI<FirstWindow>();
    ui->ShowUI<SystemWindow>();
    ui->ShowUI<SecondWindow>();

    // SecondWindow was shown last but lands below SystemWindow: the layer decides first, and the
    // order of showing only counts within a layer.
    EXPECT_EQ(StackNames(),
              (std::vector<std::string>{"UiTest.FirstWindow", "UiTest.SecondWindow", "UiTest.SystemWindow"}));
    // Depth is layer * 2000 plus 100 for each window below it in the same layer. UI is layer 1,
    // giving 2000 and 2100; System is layer 4, giving 8000.
    EXPECT_EQ(Window<FirstWindow>()->Depth(), 2000);
    EXPECT_EQ(Window<SecondWindow>()->Depth(), 2100);
    EXPECT_EQ(Window<SystemWindow>()->Depth(), 8000);
    EXPECT_EQ(ui->GetTopWindow(), "UiTest.SystemWindow");
    EXPECT_EQ(ui->GetTopWindow(static_cast<int>(UILayer::UI)), "UiTest.SecondWindow");
    // A layer without windows yields an empty name, not the top window of another layer.
    EXPECT_EQ(ui->GetTopWindow(static_cast<int>(UILayer::Tips)), "");

    // The panel is named after the short class name, sits at the root's origin and sorts on its own.
    UIWindow* first = Window<FirstWindow>();
    ASSERT_NE(first->gameObject(), nullptr);
    EXPECT_EQ(first->gameObject()->Name(), "FirstWindow");
    EXPECT_EQ(first->transform()->parent(), ui->UIRoot());
    EXPECT_EQ(first->transform()->localPosition(), engine::Vector3{});
    auto* canvas = first->gameObject()->GetComponent<engine::Canvas>();
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingLayerName(), "Default");
    EXPECT_TRUE(first->Visible());
    EXPECT_TRUE(first->Interactable());
    EXPECT_FALSE(ui->IsAnyLoading());
}

TEST_F(UIModuleTest, ShowingAnOpenWindowMovesItUpAndRefreshesItWithoutCreatingIt) {
    StartWithPackedPanels();
    ui->ShowUI<FirstWindow>(1);
    ui->ShowUI<SecondWindow>();
    UIWindow* first = Window<FirstWindow>();
    ui->ShowUI<FirstWindow>(2, "two");

    EXPECT_EQ(Window<FirstWindow>(), first) << "the open instance is reused";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"UiTest.SecondWindow", "UiTest.FirstWindow"}));
    // Moving FirstWindow up renumbers the whole layer: SecondWindow drops from 2100 to 2000 and
    // FirstWindow takes 2100.
    EXPECT_EQ(Window<SecondWindow>()->Depth(), 2000);
    EXPECT_EQ(first->Depth(), 2100);
    EXPECT_EQ(Record<FirstWindow>().created, 1);
    // One refresh comes from the first show and one from the second, while creation stays at one.
    // The arguments of the latest show replace the earlier ones.
    EXPECT_EQ(Record<FirstWindow>().refreshed, 2);
    ASSERT_EQ(Record<FirstWindow>().lastData.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(Record<FirstWindow>().lastData[0]), 2);
    EXPECT_EQ(std::any_cast<std::string>(Record<FirstWindow>().lastData[1]), "two");
    // UserData gives the first argument of the latest show, here the 2 and not the 1.
    EXPECT_EQ(std::any_cast<int>(first->UserData()), 2);
    RunFrames(1);
    EXPECT_EQ(PanelsNamed("FirstWindow"), 1);
}

TEST_F(UIModuleTest, AFullScreenWindowHidesWhatLiesBelowItOnceItIsPrepared) {
    StartWithPackedPanels();
    ui->ShowUI<BottomWindow>();
    ui->ShowUIAsync<AsyncFullWindow>(); // still loading: hides nothing
    ui->ShowUI<SecondWindow>();
    EXPECT_EQ(StackNames(),
              (std::vector<std::string>{"UiTest.BottomWindow", "UiTest.AsyncFullWindow", "UiTest.SecondWindow"}));
    EXPECT_TRUE(ui->IsAnyLoading());
    // The full-screen window is in the stack but not yet prepared, so hiding BottomWindow now
    // would leave a gap on screen while the panel loads.
    EXPECT_TRUE(Window<BottomWindow>()->Visible());
    EXPECT_TRUE(Window<SecondWindow>()->Visible());

    ASSERT_TRUE(RunUntil([&] { return !ui->IsAnyLoading(); }));
    UIWindow* bottom = Window<BottomWindow>();
    EXPECT_TRUE(Window<SecondWindow>()->Visible()) << "the top window is always shown";
    EXPECT_TRUE(Window<AsyncFullWindow>()->Visible());
    EXPECT_FALSE(bottom->Visible());
    // Hidden by layer, not by activation; no longer hit by pointers.
    EXPECT_EQ(bottom->gameObject()->layer(), UIModule::WINDOW_HIDE_LAYER);
    EXPECT_TRUE(bottom->gameObject()->activeSelf());
    EXPECT_FALSE(bottom->Interactable());
    // The hook reports changes only: being visible from the start left no entry, and the later
    // switch to hidden left exactly one.
    EXPECT_EQ(Record<BottomWindow>().visibleCalls, (std::vector<bool>{false}));

    // The UI camera draws shown windows only.
    auto* cameraObject = engine::GameObject::Create("UICamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // With only the show layer in its mask, the camera skips a panel as soon as the panel's object
    // moves to the hide layer, although that object stays active.
    camera->SetCullingMask(engine::LayerMask::Bit(UIModule::WINDOW_SHOW_LAYER));
    EXPECT_FALSE(camera->Draws(bottom->gameObject()));
    EXPECT_TRUE(camera->Draws(Window<SecondWindow>()->gameObject()));

    // Closing the full-screen window shows the one below again.
    ui->CloseUI<AsyncFullWindow>();
    // No frame is run after the close: visibility is worked out again inside CloseUI.
    EXPECT_TRUE(bottom->Visible());
    EXPECT_TRUE(bottom->Interactable());
}

TEST_F(UIModuleTest, HideClosesAfterTheDelayUnlessShownAgain) {
    StartWithPackedPanels();
    ui->ShowUI<FirstWindow>();
    ui->ShowUI<QuickCloseWindow>();

    ui->HideUI<QuickCloseWindow>(); // delay 0: at once
    EXPECT_FALSE(ui->HasWindow<QuickCloseWindow>());

    ui->HideUI<FirstWindow>();
    UIWindow* first = Window<FirstWindow>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->Visible());
    // A pending close is marked by a positive timer id; zero means that none is waiting.
    EXPECT_GT(first->HideTimerId(), 0);
    // The default delay is 10 seconds, 600 frames at 60 per second. After 598 frames the window is
    // still open, and three more take it past the limit to 601.
    RunFrames(10 * kFramesPerSecond - 2);
    EXPECT_TRUE(ui->HasWindow<FirstWindow>());
    RunFrames(3);
    EXPECT_FALSE(ui->HasWindow<FirstWindow>());
    // The window left the stack in the frame its timer fired; its panel object needs one more
    // frame to go.
    RunFrames(1);
    EXPECT_EQ(PanelsNamed("FirstWindow"), 0);
    EXPECT_EQ(Record<FirstWindow>().destroyed, 1);

    // Shown again before the delay runs out: stays open and visible. Hiding twice leaves no stray timer.
    ui->ShowUI<SecondWindow>();
    ui->HideUI<SecondWindow>();
    RunFrames(5 * kFramesPerSecond);
    // The first hide would close at 10 seconds and this one, made at 5, at 15. The run below ends
    // at 17, past both, so a timer left over from either hide would close the window and fail the
    // test.
    ui->HideUI<SecondWindow>();
    ui->ShowUI<SecondWindow>();
    EXPECT_EQ(Window<SecondWindow>()->HideTimerId(), 0);
    RunFrames(12 * kFramesPerSecond);
    ASSERT_TRUE(ui->HasWindow<SecondWindow>());
    EXPECT_TRUE(Window<SecondWindow>()->Visible());
}

TEST_F(UIModuleTest, HideDelayRunsOnScaledTime) {
    StartWithPackedPanels();
    ui->ShowUI<FirstWindow>();
    engine::Time::SetTimeScale(0.5f);
    ui->HideUI<FirstWindow>();
    // 15 seconds at half speed are only 7.5 scaled seconds, short of the delay of 10. Six more
    // make 21 real and 10.5 scaled seconds, which is enough.
    RunFrames(15 * kFramesPerSecond);
    EXPECT_TRUE(ui->HasWindow<FirstWindow>());
    RunFrames(6 * kFramesPerSecond);
    EXPECT_FALSE(ui->HasWindow<FirstWindow>());
    // The time scale is global state and would otherwise slow the tests that run after this one.
    engine::Time::SetTimeScale(1);
}

TEST_F(UIModuleTest, NestedCanvasesFollowTheRootInStepsOfFive) {
    StartWithPackedPanels();
    ui->ShowUI<NestedWindow>();
    UIWindow* window = Window<NestedWindow>();
    auto* inner = window->transform()->Find("Inner")->gameObject()->GetComponent<engine::Canvas>();
    auto* innermost = window->transform()->Find("Inner/Innermost")->gameObject()->GetComponent<engine::Canvas>();
    EXPECT_EQ(window->Depth(), 8000);
    // Each canvas below the root adds 5 to the order: 8000 for the root, 8005 for Inner and 8010
    // for Innermost.
    EXPECT_EQ(inner->sortingOrder(), 8005);
    EXPECT_EQ(innermost->sortingOrder(), 8010);
    EXPECT_TRUE(Record<NestedWindow>().sortDepths.empty()) << "the first sort runs before the window is created";

    window->SetDepth(8000);
    EXPECT_TRUE(Record<NestedWindow>().sortDepths.empty()) << "the same depth changes nothing";
    window->SetDepth(9000);
    EXPECT_EQ(inner->sortingOrder(), 9005);
    EXPECT_EQ(innermost->sortingOrder(), 9010);
    // The hook runs once per real change and receives the root's depth, not the orders of the
    // nested canvases.
    EXPECT_EQ(Record<NestedWindow>().sortDepths, (std::vector<int>{9000}));

    // Hiding moves every canvas's object and switches every raycaster.
    window->SetVisible(false);
    EXPECT_EQ(inner->gameObject()->layer(), UIModule::WINDOW_HIDE_LAYER);
    EXPECT_EQ(innermost->gameObject()->layer(), UIModule::WINDOW_HIDE_LAYER);
    EXPECT_FALSE(innermost->gameObject()->GetComponent<engine::GraphicRaycaster>()->enabled());
    EXPECT_EQ(window->transform()->Find("Content")->gameObject()->layer(), UIModule::WINDOW_SHOW_LAYER)
        << "objects without a canvas keep their layer";
}

TEST_F(UIModuleTest, AWindowWithoutAttributeUsesTheDefaultsAndTheResourceModule) {
    StartWithPackedPanels();
    ui->ShowUI<PlainWindow>();
    UIWindow* window = Window<PlainWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->WindowLayer(), static_cast<int>(UILayer::UI));
    EXPECT_EQ(window->HideTimeToClose(), 10);
    // Without an attribute the template is named after the short class name, while WindowName
    // keeps the full registered one.
    EXPECT_EQ(window->AssetName(), "PlainWindow");
    EXPECT_FALSE(window->FromResources());
    EXPECT_FALSE(window->FullScreen());
    // ShowUI returns with the window prepared even though the template comes from the resource
    // module; only ShowUIAsync leaves it loading.
    EXPECT_TRUE(window->IsPrepare());
    EXPECT_EQ(window->Depth(), 2000);
    EXPECT_EQ(window->WindowName(), "UiTest.PlainWindow");
}

TEST_F(UIModuleTest, AttributeConstructorsStoreTheirArgumentsAndLeaveTheRestZero) {
    struct Case {
        WindowAttribute attribute;
        int layer;
        std::string location;
        bool fullScreen, fromResources;
        int hide;
    };
    // A flag directly after the layer means built-in resources, while a flag after the location
    // means full screen. The last two rows guard overload choice: a string literal converts to
    // bool more readily than to std::string, so without a fitting overload "Loc" would be taken as
    // a flag. The rows that give no hide delay expect 10.
    const Case cases[] = {
        {WindowAttribute(3), 3, "", false, false, 10},
        {WindowAttribute(UILayer::Top, "Loc", true, 4), 2, "Loc", true, false, 4},
        {WindowAttribute(UILayer::Tips, true), 3, "", false, true, 10},
        {WindowAttribute(UILayer::System, true, std::string("Loc"), true, 0), 4, "Loc", true, true, 0},
        // String literals name the location, never a flag.
        {WindowAttribute(UILayer::UI, "Loc"), 1, "Loc", false, false, 10},
        {WindowAttribute(UILayer::UI, true, "Loc"), 1, "Loc", false, true, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.attribute.WindowLayer, c.layer);
        EXPECT_EQ(c.attribute.Location, c.location);
        EXPECT_EQ(c.attribute.FullScreen, c.fullScreen);
        EXPECT_EQ(c.attribute.FromResources, c.fromResources);
        EXPECT_EQ(c.attribute.HideTimeToClose, c.hide);
    }
}

TEST_F(UIModuleTest, FailedShowsAndLoads) {
    StartWithPackedPanels();
    // Not a window class, or an abstract one.
    for (const engine::Type* type : {&engine::TypeOf<engine::Canvas>(), &engine::TypeOf<UIWindow>()}) {
        // ShowUI by type must throw for a class that is no window and for the abstract base.
        // ADD_FAILURE is reached only if it does not, and the stack must stay empty afterwards.
        try {
            ui->ShowUI(*type);
            ADD_FAILURE() << "no exception for " << type->FullName();
        } catch (const VovavAzurav::VovavAzuravException& e) {
            EXPECT_EQ(std::string(e.what()), "Window " + type->FullName() + " create instance failed.");
        }
    }
    EXPECT_TRUE(ui->Stack().empty());

    // A template that does not load leaves an unprepared window until it is closed.
    ui->ShowUI<MissingWindow>();
    RunFrames(1);
    ASSERT_TRUE(ui->HasWindow<MissingWindow>());
    EXPECT_FALSE(Window<MissingWindow>()->IsPrepare());
    // A failed load never completes, so the module goes on reporting that it is loading until the
    // window is closed.
    EXPECT_TRUE(ui->IsAnyLoading());
    ui->CloseUI<MissingWindow>();
    EXPECT_FALSE(ui->IsAnyLoading());

    // A panel without a root canvas fails inside the load, not in the caller.
    ui->ShowUI<BareWindow>();
    // The exception is raised while the load is being handled, so it reaches the list of
    // unobserved errors and ShowUI itself returns normally. The load counts as done, but the
    // window is never prepared and its creation hook never runs.
    ASSERT_EQ(unobserved.size(), 1u);
    EXPECT_EQ(unobserved[0], "Not found Canvas in panel UiTest.BareWindow");
    EXPECT_TRUE(Window<BareWindow>()->IsLoadDone());
    EXPECT_FALSE(Window<BareWindow>()->IsPrepare());
    EXPECT_EQ(Record<BareWindow>().created, 0);
}

TEST_F(UIModuleTest, AWindowClosedWhileLoadingDropsItsPanelWhenItArrives) {
    StartWithPackedPanels();
    ui->ShowUIAsync<AsyncFullWindow>();
    ASSERT_TRUE(ui->IsAnyLoading());
    ui->CloseUI<AsyncFullWindow>();
    EXPECT_TRUE(ui->Stack().empty());
    // Gives the load time to finish after its window has gone; the late panel must then be
    // discarded without an error.
    RunFrames(30);
    // Checks both names, as a panel could be left behind under its template's name or under the
    // window's short class name.
    EXPECT_EQ(PanelsNamed("AsyncPanel") + PanelsNamed("AsyncFullWindow"), 0);
    EXPECT_EQ(Record<AsyncFullWindow>().created, 0);
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(UIModuleTest, CloseAllAndCloseAllWithOut) {
    StartWithPackedPanels();
    auto showThree = [&] {
        ui->ShowUI<FirstWindow>();
        ui->ShowUI<SecondWindow>();
        ui->ShowUI<SystemWindow>();
    };
    showThree();
    // This form spares a given instance, the template form further down spares a type.
    ui->CloseAllWithOut(Window<SecondWindow>());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"UiTest.SecondWindow"}));
    ui->CloseAll();
    EXPECT_TRUE(ui->Stack().empty());
    showThree();
    ui->CloseAllWithOut<SystemWindow>();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"UiTest.SystemWindow"}));
    // FirstWindow was open for both CloseAllWithOut calls and was destroyed by each. CloseAll in
    // between found only SecondWindow.
    EXPECT_EQ(Record<FirstWindow>().destroyed, 2);
    RunFrames(1);
    EXPECT_EQ(PanelsNamed("FirstWindow") + PanelsNamed("SecondWindow"), 0);
    EXPECT_EQ(PanelsNamed("SystemWindow"), 1);
}

TEST_F(UIModuleTest, VisibleWindowsAreUpdatedEveryFrameAndHiddenOnesAreNot) {
    StartWithPackedPanels();
    ui->ShowUI<TickingWindow>();
    RunFrames(3);
    // One update per frame run, and none from ShowUI itself.
    EXPECT_EQ(Record<TickingWindow>().updated, 3);
    Window<TickingWindow>()->SetVisible(false);
    RunFrames(3);
    EXPECT_EQ(Record<TickingWindow>().updated, 3);
}

TEST_F(UIModuleTest, AWindowThatClosesItselfWhileBeingPreparedIsGone) {
    StartWithPackedPanels();
    ui->ShowUI<SelfClosingWindow>();
    // The template is built in, so creation and the close inside it both happen during ShowUI, and
    // the window has already left the stack when the call returns.
    EXPECT_FALSE(ui->HasWindow<SelfClosingWindow>());
    EXPECT_EQ(Record<SelfClosingWindow>().created, 1);
    EXPECT_EQ(Record<SelfClosingWindow>().destroyed, 1);
    RunFrames(1);
    EXPECT_EQ(PanelsNamed("SelfClosingWindow"), 0);
}

// ---- start and destruction ---------------------------------------------------------------------------------------

TEST_F(UIModuleTest, StartMakesItsOwnRootOnTheUILayer) {
    StartUI();
    EXPECT_TRUE(Logged(LogType::Error, "UIModule start ... "));
    engine::Transform* root = ui->UIRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->Name(), "UI Form Instances");
    EXPECT_EQ(root->parent(), ui->transform());
    // The root is put on layer 5, the one the UI camera's mask selects in the next test.
    EXPECT_EQ(root->gameObject()->layer(), 5);
    EXPECT_EQ(UIModule::UIRootStatic(), root);
    EXPECT_EQ(VovavAzurav::GameModule::UI(), ui);
    EXPECT_EQ(ui->UICamera(), nullptr);
}

TEST_F(UIModuleTest, ScenePathsNameTheRootAndTheCamera) {
    const nlohmann::json canvas = {{"name", "Canvas"},
                                   {"children", {{{"name", "Root"}, {"rectTransform", nlohmann::json::object()}}}}};
    // Mask 32 is 1 << 5, so this camera draws layer 5 alone: the show layer but not the hide
    // layer.
    const nlohmann::json camera = {
        {"name", "UICamera"}, {"components", {{{"type", "engine.Camera"}, {"settings", {{"m_CullingMask", 32}}}}}}};
    StartUI({}, {{"m_InstanceRoot", "Canvas/Root"}, {"m_UICamera", "UICamera"}}, {canvas, camera});
    engine::Transform* root = ui->UIRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetPath(), "Canvas/Root");
    EXPECT_EQ(root->gameObject()->layer(), 5);
    ASSERT_NE(ui->UICamera(), nullptr);
    EXPECT_TRUE(ui->UICamera()->DrawsLayer(UIModule::WINDOW_SHOW_LAYER));
    EXPECT_FALSE(ui->UICamera()->DrawsLayer(UIModule::WINDOW_HIDE_LAYER));

    // The root's parent is kept across scene loads, and destroyed with the module.
    LoadScene(resources_test::SimpleScene("Other"), "Other");
    RunFrames(1);
    ASSERT_NE(engine::GameObject::Find("Canvas"), nullptr);
    // Showing a window after the scene change proves that the kept root is still usable, and
    // leaves one open for the module to destroy.
    ui->ShowUI<FirstWindow>();
    engine::Object::Destroy(ui);
    RunFrames(2);
    EXPECT_EQ(engine::GameObject::Find("Canvas"), nullptr);
    // The open window must get its destroy hook too, not just lose its objects along with the
    // canvas.
    EXPECT_EQ(RecordingWindow::RecordOf("UiTest.FirstWindow").destroyed, 1);
}

TEST_F(UIModuleTest, WithoutTheRootComponentStartIsFatal) {
    // The scene has the UI module but no RootModule. Start then stops with a logged exception
    // before any root is made, yet the module can still be looked up.
    LoadScene(SceneJson({{{"name", "UI"}, {"components", {{{"type", "VovavAzurav.UIModule"}}}}}}));
    RunFrames(1);
    EXPECT_TRUE(Logged(LogType::Exception, "Base component is invalid."));
    auto* module = VovavAzurav::ModuleSystem::GetModule<UIModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->UIRoot(), nullptr);
}

// ---- safe area ---------------------------------------------------------------------------------------------------

class SafeAreaTest : public test_support::PlayerFixture {
protected:
    // A UI root (rect) under a canvas with a scaler of reference 1080 x 1920, as the module's static root.
    void SetUp() override {
        PlayerFixture::SetUp();
        // Root is stretched over the whole canvas with zero size delta, so its offsets start at
        // zero and afterwards directly show the inset on each side.
        LoadScene(
            SceneJson({{{"name", "Framework"}, {"components", {{{"type", "VovavAzurav.RootModule"}}}}},
                       {{"name", "Canvas"},
                        {"rectTransform", nlohmann::json::object()},
                        {"components",
                         {{{"type", "engine.Canvas"}},
                          {{"type", "engine.CanvasScaler"},
                           {"settings", {{"m_UiScaleMode", 1}, {"m_ReferenceResolution", {1080, 1920}}}}}}},
                        {"children",
                         {{{"name", "Root"},
                           {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}}}}},
                       {{"name", "UI"},
                        {"components",
                         {{{"type", "VovavAzurav.UIModule"}, {"settings", {{"m_InstanceRoot", "Canvas/Root"}}}}}}}}));
        RunFrames(1);
        // The cast holds because the scene gives Root a rectTransform.
        root = static_cast<engine::RectTransform*>(engine::GameObject::Find("Canvas/Root")->transform());
    }
    // The framework goes down before the player it runs on, with a frame between the two steps so
    // that destroyed modules can finish.
    void TearDown() override {
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        RunFrames(1);
        VovavAzurav::ModuleImpSystem::Shutdown();
        PlayerFixture::TearDown();
    }
    engine::RectTransform* root = nullptr;
};

TEST_F(SafeAreaTest, TheRootIsInsetByTheScaledAndTruncatedSafeArea) {
    // ApplyScreenSafeRect takes no root argument and works on the static one, so the checks below
    // mean something only if that is this scene's Root.
    ASSERT_EQ(UIModule::UIRootStatic(), root);
    struct Case {
        int screenWidth, screenHeight;
        engine::Rect safe;
        engine::Vector2 offsetMin, offsetMax;
    };
    // In the second row the scale is 1080 / 540 = 2. The left inset is 21 and the right one 1080 -
    // 1000 - 21 = 59; the bottom is 40 and the top 1920 - 1801 - 40 = 79. Rounding instead of
    // truncating would give a bottom of 41. Right and top insets are negative because offsetMax
    // counts from the upper right corner.
    const Case cases[] = {
        {1080, 1920, {0, 100, 1080, 1720}, {0, 100}, {0, -100}},
        // Scale 2 with truncation: 21.4, 40.6, 1000.4, 1801.8.
        {540, 960, {10.7f, 20.3f, 500.2f, 900.9f}, {21, 40}, {-59, -79}},
    };
    for (const Case& c : cases) {
        // The resolution must be set first, because the scale is the reference resolution divided
        // by the screen size.
        engine::Screen::SetResolution(c.screenWidth, c.screenHeight);
        UIModule::ApplyScreenSafeRect(c.safe);
        EXPECT_EQ(root->offsetMin(), c.offsetMin) << c.screenWidth;
        EXPECT_EQ(root->offsetMax(), c.offsetMax) << c.screenWidth;
    }
}

TEST_F(SafeAreaTest, TheNotchSimulationPicksTheAreaByTheScreensShape) {
    engine::Screen::SetResolution(1080, 1920); // portrait: y 80.39, height 1735.57
    UIModule::SimulateIPhoneXNotchScreen();
    EXPECT_EQ(root->offsetMin(), (engine::Vector2{0, 80}));
    // The scale is 1 here, so only truncation acts: 80.39 becomes 80, 1735.57 becomes 1735, and
    // the top inset is 1920 - 1735 - 80 = 105.
    EXPECT_EQ(root->offsetMax(), (engine::Vector2{0, -105}));

    engine::Screen::SetResolution(1920, 1080); // landscape: scale 0.5625 x 1.7778 of x 104.04, w 1711.92
    UIModule::SimulateIPhoneXNotchScreen();
    // left trunc(0.5625 * 104.039) = 58, width trunc(0.5625 * 1711.921) = 962; bottom trunc(1.7778 * 60.48) = 107,
    // height trunc(1.7778 * 1019.52) = 1812.
    EXPECT_EQ(root->offsetMin(), (engine::Vector2{58, 107}));
    // Works out to -60 on the right and -1 at the top. Each axis has its own scale, 1080 / 1920
    // and 1920 / 1080, as the portrait reference is applied to a landscape screen.
    EXPECT_EQ(root->offsetMax(), (engine::Vector2{-(1080 - 962 - 58), -(1920 - 1812 - 107)}));
}

TEST_F(SafeAreaTest, WithoutACanvasScalerNothingChanges) {
    // Removed at once and not at the end of the frame, since no frame runs before the call that
    // has to miss it.
    engine::Object::DestroyImmediate(engine::GameObject::Find("Canvas")->GetComponent<engine::CanvasScaler>());
    const engine::Vector2 before = root->offsetMin();
    // This rectangle is far smaller than the screen, so applying it would visibly move the
    // offsets.
    UIModule::ApplyScreenSafeRect({10, 10, 100, 100});
    EXPECT_EQ(root->offsetMin(), before);
    EXPECT_TRUE(Logged(LogType::Error, "Not found CanvasScaler !"));
}

} // namespace
} // namespace ui_test
