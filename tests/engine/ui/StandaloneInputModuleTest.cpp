/*
 * Drives a StandaloneInputModule with simulated mouse, touch and key input and checks which
 * objects hear which events, and in what order. The fixture lays out a small canvas with an event
 * system; recorders attached by the tests append "event:object" entries to one shared log, and
 * comparing the whole log pins the order as well as the set of events. The helpers that move,
 * press and release feed PointerInput, and the module turns that into hover, press, click and drag
 * events while frames run. Button state, selection and the choice among several modules are
 * checked through the components themselves.
 */
#include "engine/ui/StandaloneInputModule.h"

#include <gtest/gtest.h>

#include "engine/app/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExecuteEvents.h"
#include "tests/engine/ui/UiEventTestSupport.h"

UI_TEST_REGISTER_EVENT_RECORDER()

namespace engine_test {
namespace {

using engine::GameObject;
using engine::PointerInput;
using engine::Vector2;
using ui_test_support::MakeCanvas;
using ui_test_support::MakeRect;
using ui_test_support::Record;
using Log = std::vector<std::string>;

// Takes drags only.
class DragRecorder : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
    ENGINE_TYPE(DragRecorder)
public:
    // Not owned. It has to be set before the first drag event, because Note uses it without a
    // check.
    Log* log = nullptr;
    void Note(const char* what) { log->push_back(std::string(what) + ":" + gameObject()->Name()); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("begindrag"); }
    void OnDrag(engine::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Note("enddrag"); }
};

// A canvas with a panel (0..400 square) holding a button-sized child (100..200 square) and a second
// panel beside it (500..700).
class StandaloneInputModuleTest : public ui_test_support::UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        module = ui_test_support::MakeEventSystem();
        system = module->eventSystem();
        canvas = MakeCanvas("Canvas");
        panel = MakeRect("panel", canvas->transform(), 0, 0, 400, 400);
        child = MakeRect("child", panel->transform(), 100, 100, 100, 100);
        other = MakeRect("other", canvas->transform(), 500, 0, 200, 200);
        // The pointer is parked and a frame run before a test attaches its recorders, so the first
        // recorded enter comes from the test's own move.
        PointerInput::SetMousePosition(kNowhere);
        RunFrames(1);
    }
    static constexpr Vector2 kNowhere{790, 590}; // over no graphic
    engine::StandaloneInputModule* module = nullptr;
    engine::EventSystem* system = nullptr;
    GameObject *canvas = nullptr, *panel = nullptr, *child = nullptr, *other = nullptr;
    Log log;
};

TEST_F(StandaloneInputModuleTest, EnterAndExitFollowTheHoverAcrossTheParentChain) {
    Record(panel, log);
    Record(child, log);
    Record(other, log);
    MoveMouse({50, 50});
    MoveMouse({150, 150}); // into the child: the panel stays entered
    MoveMouse({600, 100}); // to a stranger: both leave, innermost first
    MoveMouse({750, 500}); // over nothing
    EXPECT_EQ(log, (Log{"enter:panel", "enter:child", "exit:child", "exit:panel", "enter:other", "exit:other"}));
    // The id -1 follows the mouse here: false at (750, 500) over nothing, true again over the
    // child.
    EXPECT_FALSE(system->IsPointerOverGameObject(-1));
    MoveMouse({150, 150});
    EXPECT_TRUE(system->IsPointerOverGameObject(-1));
}

TEST_F(StandaloneInputModuleTest, PressAndReleaseOnTheSameTargetClicksElsewhereOnlyReleases) {
    Record(panel, log);
    MoveMouse({150, 150});
    // Drops the enter entry of the move, so that the expected log starts with the press.
    log.clear();
    Tap({150, 150}); // the child has no handler: the panel takes the press
    EXPECT_EQ(log, (Log{"down:panel", "up:panel", "click:panel"}));
    log.clear();
    Press({150, 150});
    Release({600, 100}); // released over another object: no click
    // The up goes to the panel that took the press, and the hover leaves the panel after that. The
    // object under the release has no recorder, so its enter does not show.
    EXPECT_EQ(log, (Log{"down:panel", "up:panel", "exit:panel"}));
}

TEST_F(StandaloneInputModuleTest, QuickRepeatedPressesCountAsOneClickSeries) {
    auto* rec = Record(panel, log);
    Tap({10, 10});
    Tap({10, 10});
    EXPECT_EQ(rec->lastClickCount, 2);
    // Past the double-click time the series starts again.
    const int idleFrames = static_cast<int>(engine::StandaloneInputModule::kDoubleClickTime / kFrameSeconds) + 2;
    // The cast to int drops a fraction of a frame; the two added frames make the pause longer than
    // the double-click time.
    RunFrames(idleFrames);
    Tap({10, 10});
    EXPECT_EQ(rec->lastClickCount, 1);
}

TEST_F(StandaloneInputModuleTest, DragBeginsPastTheThresholdAndEndsWithTheRelease) {
    Record(panel, log);
    Record(other, log);
    MoveMouse({10, 10});
    Press({10, 10});
    MoveMouse({10 + engine::EventSystem::kDefaultDragThreshold - 1, 10}); // under the threshold
    EXPECT_EQ(std::count(log.begin(), log.end(), "begindrag:panel"), 0);
    // This is 20 away from the press. The begin and the first drag step come in the same frame.
    MoveMouse({30, 10});
    MoveMouse({550, 10}); // over the other panel
    // The pressed panel hears its up first, then the object under the pointer gets the drop, and
    // enddrag closes the sequence. No click follows.
    Release({550, 10});
    // The hover moves before the drag step of the same frame.
    EXPECT_EQ(log, (Log{"enter:panel", "down:panel", "begindrag:panel", "drag:panel", "exit:panel", "enter:other",
                        "drag:panel", "up:panel", "drop:other", "enddrag:panel"}));
}

TEST_F(StandaloneInputModuleTest, DraggingAnotherObjectThanThePressTargetCancelsTheClick) {
    // The child's button takes the press; the panel above it takes the drag.
    auto* button = child->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    auto* dragger = panel->AddComponent<DragRecorder>();
    dragger->log = &log;
    Press({150, 150});
    EXPECT_TRUE(button->isPointerDown());
    MoveMouse({180, 150});
    EXPECT_FALSE(button->isPointerDown()) << "the drag takes the press away from the button";
    // The release is back at the starting point on the button, so the missing click comes from the
    // press that the drag took away and not from a release elsewhere.
    Release({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (Log{"begindrag:panel", "drag:panel", "enddrag:panel"}));
}

TEST_F(StandaloneInputModuleTest, TouchesPressEnterAndLeaveWithTheFinger) {
    Record(panel, log);
    Record(other, log);
    PointerInput::BeginTouch(0, {10, 10});
    PointerInput::BeginTouch(1, {600, 10});
    RunFrames(1);
    PointerInput::EndTouch(0);
    PointerInput::EndTouch(1);
    RunFrames(1);
    // The first touch is handled completely before the second in both frames. Lifting a finger
    // also ends its hover, so an exit follows each click although neither touch moved.
    EXPECT_EQ(log, (Log{"enter:panel", "down:panel", "enter:other", "down:other", "up:panel", "click:panel",
                        "exit:panel", "up:other", "click:other", "exit:other"}));
    // Touches take precedence: the mouse is not processed while the screen is touched.
    log.clear();
    // This touch is outside both recorded panels and logs nothing itself. If the mouse were
    // processed as well, its press at (10, 10) would log an enter and a down for the panel.
    PointerInput::BeginTouch(3, {900, 900});
    PointerInput::SetMousePosition({10, 10});
    PointerInput::PressMouseButton(0);
    RunFrames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(StandaloneInputModuleTest, PressSelectsSelectablesAndSubmitGoesToTheSelection) {
    auto* button = child->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(system->currentSelectedGameObject(), child);
    EXPECT_TRUE(button->hasSelection());

    engine::Input::PressKey(engine::KeyCode::Return);
    RunFrames(1);
    EXPECT_EQ(clicks, 2) << "submit clicks the selected button";

    Tap({600, 100}); // a press on something that does not select: selection cleared
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(button->hasSelection());
    // Nothing is selected now, so the submit has no receiver and the count stays at 2.
    engine::Input::PressKey(engine::KeyCode::Return);
    RunFrames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(StandaloneInputModuleTest, ButtonIsPressedOnlyWhileHeldInside) {
    auto* button = child->AddComponent<engine::Button>();
    MoveMouse({150, 150});
    Press({150, 150});
    EXPECT_TRUE(button->IsPressed());
    // Still inside the panel but outside the child's 100..200 square. Nothing here handles drags,
    // so the move does not cancel the press and returning to the button shows it pressed again.
    MoveMouse({300, 300});
    EXPECT_FALSE(button->IsPressed()) << "outside while held";
    MoveMouse({150, 150});
    EXPECT_TRUE(button->IsPressed());
    Release({150, 150});
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(StandaloneInputModuleTest, HandlerThatDestroysItsObjectDoesNotBreakTheFrame) {
    auto* button = child->AddComponent<engine::Button>();
    // The object goes away in answer to its own click, while it is both the pressed and the
    // hovered one, so the module must not rely on it in the moves that follow.
    button->onClick().Add([this] { engine::Object::Destroy(child); });
    Record(panel, log);
    Tap({150, 150});
    MoveMouse({50, 50});
    MoveMouse({600, 50});
    // The last move leaves the panel; its exit shows that hover tracking goes on without the
    // destroyed child.
    EXPECT_EQ(log.back(), "exit:panel");
}

TEST_F(StandaloneInputModuleTest, OnlyTheFirstEnabledModuleProcesses) {
    // Both modules sit on one object and read the same input, so if both were processed, a single
    // tap would click twice.
    auto* second = module->gameObject()->AddComponent<engine::StandaloneInputModule>();
    Record(panel, log);
    Tap({10, 10});
    EXPECT_EQ(std::count(log.begin(), log.end(), "click:panel"), 1);
    EXPECT_EQ(system->currentInputModule(), module);
    // Disabling the first module is enough for the second to take over in the next frame.
    module->SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(system->currentInputModule(), second);
}

TEST(ShouldStartDrag, ComparesTheSquaredDistanceWithTheThreshold) {
    struct Case {
        Vector2 to;
        bool useThreshold;
        bool starts;
    };
    // The threshold of 10 is compared as 100 and is inclusive: (6, 8) gives 36 + 64 = 100 and
    // starts, (5.9, 8) gives 34.81 + 64 = 98.81 and does not. Without the threshold even a
    // distance of 0 starts a drag, and squaring makes (-10, 0) count like (10, 0).
    const Case cases[] = {
        {{6, 8}, true, true}, {{5.9f, 8}, true, false}, {{0, 0}, false, true}, {{-10, 0}, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(engine::StandaloneInputModule::ShouldStartDrag({0, 0}, c.to, 10, c.useThreshold), c.starts)
            << c.to.ToString();
}

} // namespace
} // namespace engine_test

// Stands outside the namespaces and so uses the full name; the unnamed namespace adds no part to
// it, since its members are visible in engine_test.
ENGINE_REGISTER_TYPE(engine_test::DragRecorder, "engine_test.DragRecorder", engine::Behaviour)
