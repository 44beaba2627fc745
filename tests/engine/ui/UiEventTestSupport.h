#pragma once
// Helpers for event-system tests: a screen-space canvas with a raycaster, an event system with the
// standalone module, rect objects placed in screen pixels, and a behaviour that records every event.

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/support/PlayerFixture.h"

namespace ui_test_support {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// Records "<event>:<object name>" for each event it receives.
class EventRecorder : public engine::Behaviour,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IDropHandler,
                      public engine::ISelectHandler,
                      public engine::IDeselectHandler,
                      public engine::ISubmitHandler {
    ENGINE_TYPE(EventRecorder)
public:
    std::vector<std::string>* log = nullptr;
    int lastClickCount = 0;

    void Note(const char* what) {
        if (log != nullptr) log->push_back(std::string(what) + ":" + gameObject()->Name());
    }
    void OnPointerEnter(engine::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("exit"); }
    void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(engine::PointerEventData& d) override {
        lastClickCount = d.clickCount;
        Note("click");
    }
    void OnBeginDrag(engine::PointerEventData&) override { Note("begindrag"); }
    void OnDrag(engine::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Note("enddrag"); }
    void OnDrop(engine::PointerEventData&) override { Note("drop"); }
    void OnSelect(engine::BaseEventData&) override { Note("select"); }
    void OnDeselect(engine::BaseEventData&) override { Note("deselect"); }
    void OnSubmit(engine::BaseEventData&) override { Note("submit"); }
};

// A root overlay canvas covering the screen, with a raycaster.
inline engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    engine::Screen::SetResolution(kScreenWidth, kScreenHeight);
    engine::GameObject* go = engine::GameObject::CreateWithRect(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    go->AddComponent<engine::GraphicRaycaster>();
    canvas->UpdateRootRect();
    return go;
}

// A child rect whose lower-left corner is at (x, y) of its parent's lower-left corner, of size w x h.
inline engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                    float h, bool withImage = true) {
    engine::GameObject* go = engine::GameObject::CreateWithRect(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetGeometry(engine::Vector2::Zero(), engine::Vector2::Zero(), engine::Vector2::Zero(), {x, y}, {w, h});
    if (withImage) go->AddComponent<engine::Image>();
    return go;
}

// An event system with a standalone module (or the module type given).
template <class Module = engine::StandaloneInputModule> inline Module* MakeEventSystem() {
    engine::GameObject* go = engine::GameObject::Create("EventSystem");
    go->AddComponent<engine::EventSystem>();
    return go->AddComponent<Module>();
}

inline EventRecorder* Record(engine::GameObject* go, std::vector<std::string>& log) {
    auto* r = go->AddComponent<EventRecorder>();
    r->log = &log;
    return r;
}

// A frame-driven fixture that also starts and ends with no pointer input.
class UiEventTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        test_support::PlayerFixture::SetUp();
        engine::PointerInput::Reset();
    }
    void TearDown() override {
        test_support::PlayerFixture::TearDown();
        engine::PointerInput::Reset();
    }
    // Moves the mouse and runs one frame.
    void MoveMouse(engine::Vector2 at) {
        engine::PointerInput::SetMousePosition(at);
        RunFrames(1);
    }
    // Presses the left button at `at` and runs one frame.
    void Press(engine::Vector2 at) {
        engine::PointerInput::SetMousePosition(at);
        engine::PointerInput::PressMouseButton(0);
        RunFrames(1);
    }
    // Releases the left button at `at` and runs one frame.
    void Release(engine::Vector2 at) {
        engine::PointerInput::SetMousePosition(at);
        engine::PointerInput::ReleaseMouseButton(0);
        RunFrames(1);
    }
    void Tap(engine::Vector2 at) {
        Press(at);
        Release(at);
    }
};

} // namespace ui_test_support

// Registers EventRecorder; exactly one test file of each test program writes this at namespace scope.
#define UI_TEST_REGISTER_EVENT_RECORDER()                                                                              \
    ENGINE_REGISTER_TYPE(ui_test_support::EventRecorder, "ui_test_support.EventRecorder", engine::Behaviour)
