// EventTriggerListener, LoopImagedButton, ToggledDropdown, UISlider, SliderText and SliderSize.
#include <gtest/gtest.h>

#include "engine/ui/EventData.h"
#include "tests/engine/ui/UiEventTestSupport.h"
#include "ui/input/ComplexButton.h"
#include "ui/input/EventTriggerListener.h"
#include "ui/input/LoopImagedButton.h"
#include "ui/input/SliderSize.h"
#include "ui/input/SliderText.h"
#include "ui/input/ToggledDropdown.h"
#include "ui/input/UISlider.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::PointerInput;

class InputRelaysTest : public ui_test_support::UiEventTest {};

TEST_F(InputRelaysTest, EventTriggerListenerRelaysWithItsObjectAndIgnoresMultiTouchClicks) {
    GameObject* go = GameObject::CreateWithRect("item");
    EventTriggerListener* listener = EventTriggerListener::Get(go);
    // A second Get on the same object returns the listener it already has, even with other
    // arguments, so callbacks set through either pointer end up in one place.
    EXPECT_EQ(EventTriggerListener::Get(go, 0.5f, false, 2), listener);
    std::vector<std::string> log;
    listener->OnClick = [&](GameObject* g) { log.push_back("click:" + g->Name()); };
    listener->OnDown = [&](GameObject* g, PointerEventData& d) {
        log.push_back("down:" + g->Name() + ":" + std::to_string(d.pointerId));
    };
    PointerEventData data;
    listener->OnPointerDown(data);
    listener->OnPointerUp(data); // no callback set: nothing
    listener->OnPointerClick(data);
    // With two fingers down the following click is dropped, so the log keeps the single click from
    // before the touches began.
    PointerInput::BeginTouch(0, {1, 1});
    PointerInput::BeginTouch(1, {2, 2});
    listener->OnPointerClick(data);
    EXPECT_EQ(log, (std::vector<std::string>{"down:item:-1", "click:item"}));

    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "EventTriggerListener.Get, GameObject is null!!"));

    // Callbacks are dropped with the object: what they captured is released.
    auto held = std::make_shared<int>(0);
    // The callback holds a second reference to the counter. Destroying the object must release it,
    // bringing the use count back from 2 to 1, or captured objects would outlive the listener.
    listener->OnSelectEvent = [held](GameObject*) {};
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(InputRelaysTest, LoopImagedButtonCyclesItsImages) {
    GameObject* go = GameObject::CreateWithRect("loop");
    std::vector<GameObject*> imageObjects;
    auto* button = go->AddComponent<LoopImagedButton>();
    // Each image sits on its own child, because the button shows and hides whole objects, and
    // shown() reads their active flags.
    for (const char* name : {"i0", "i1", "i2"}) {
        GameObject* child = GameObject::CreateWithRect(name, go->transform());
        imageObjects.push_back(child);
        button->images.emplace_back(child->AddComponent<engine::Image>());
    }
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    // Gives one digit per image in list order, so "010" means that the second image alone is
    // visible. This also catches two images shown at once.
    const auto shown = [&] {
        std::string s;
        for (GameObject* o : imageObjects)
            s += o->activeSelf() ? "1" : "0";
        return s;
    };
    button->ResetImage();
    EXPECT_EQ(shown(), "100");
    PointerEventData left;
    std::vector<std::string> seen;
    // Starting at index 0, four clicks show the indexes 1, 2, 0 and 1, so the third click covers
    // the wrap from the last image to the first.
    for (int i = 0; i < 4; ++i) {
        button->OnPointerClick(left);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"010", "001", "100", "010"}));
    EXPECT_EQ(clicks, 4);
    // The valid indexes are 0 to 2, and both values just outside fall back to the first image. The
    // clicks ended on "010", so the first bad index visibly changes what is shown.
    for (int bad : {3, -1}) {
        button->ShowIndexImage(bad);
        EXPECT_EQ(shown(), "100") << bad;
    }
    button->ShowIndexImage(2);
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(button->_index, 2);
    // When the button is not interactable, a click must neither advance the image nor reach
    // onClick, so both the image and the count of 4 stay as they were.
    button->SetInteractable(false);
    button->OnPointerClick(left);
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(clicks, 4);
}

TEST_F(InputRelaysTest, LoopImagedButtonShowsTheFirstImageWhenItWakes) {
    // The scene starts with "a" hidden and "b" visible, the reverse of the wanted result, so the
    // test passes just when waking switches both.
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "loop"},
        {"components", {{{"type", "LoopImagedButton"}, {"settings", {{"images", {"a", "b"}}}}}}},
        {"children",
         {{{"name", "a"}, {"active", false}, {"components", {{{"type", "engine.Image"}}}}},
          {{"name", "b"}, {"components", {{{"type", "engine.Image"}}}}}}},
    }})));
    EXPECT_TRUE(GameObject::Find("loop")->transform()->Find("a")->gameObject()->activeSelf());
    EXPECT_FALSE(GameObject::Find("loop")->transform()->Find("b")->gameObject()->activeSelf());
}

TEST_F(InputRelaysTest, ToggledDropdownFlipsItsMarkerWhileTheListIsOpen) {
    GameObject* canvas = ui_test_support::MakeCanvas("Canvas");
    GameObject* go = ui_test_support::MakeRect("dp", canvas->transform(), 0, 0, 100, 30);
    auto* dropdown = go->AddComponent<ToggledDropdown>();
    dropdown->AddOptions({"one", "two"});
    auto* marker = GameObject::CreateWithRect("marker", go->transform())->AddComponent<engine::Toggle>();
    dropdown->marker.Reset(marker);
    PointerEventData left;
    dropdown->OnPointerClick(left);
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_TRUE(marker->isOn());
    // The blocker has to sit directly under the canvas and on the window layer to cover what lies
    // beside the list and catch the click that closes it.
    EXPECT_EQ(dropdown->blocker()->layer(), ToggledDropdown::kShownWindowLayer);
    EXPECT_EQ(dropdown->blocker()->transform()->parent(), canvas->transform());
    dropdown->blocker()->GetComponent<engine::Button>()->Click(); // a click beside the list closes it
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(marker->isOn());
    dropdown->marker.Reset();
    dropdown->ChangeMarkerValue(); // no marker: nothing
}

TEST_F(InputRelaysTest, UISliderReportsItsValueOnRelease) {
    auto* slider = GameObject::CreateWithRect("s")->AddComponent<UISlider>();
    std::vector<float> ends;
    slider->onValueChangeEnd().Add([&](float v) { ends.push_back(v); });
    // Changing the value alone must not report an end; that waits for the pointer release below.
    // The value 0.25 is exact in binary, so the floats can be compared directly.
    slider->SetValue(0.25f);
    EXPECT_TRUE(ends.empty());
    PointerEventData left;
    slider->OnPointerUp(left);
    EXPECT_EQ(ends, (std::vector<float>{0.25f}));
}

TEST_F(InputRelaysTest, SliderTextShowsTheValueRoundedDown) {
    auto* st = GameObject::CreateWithRect("st")->AddComponent<SliderText>();
    st->SetSliderText(3); // no label: nothing happens
    st->text.Reset(GameObject::CreateWithRect("label")->AddComponent<engine::Text>());
    struct Case {
        float value;
        const char* shown;
    };
    // Rounding goes down and not toward zero: -2.5 shows "-3" and -0.2 shows "-1". Negative zero
    // must appear without its sign, and 99999.9 must not be rounded up to 100000 on its way to
    // text.
    const Case cases[] = {{3.7f, "3"}, {-2.5f, "-3"}, {-0.2f, "-1"}, {-0.0f, "0"}, {99999.9f, "99999"}};
    for (const Case& c : cases) {
        st->SetSliderText(c.value);
        EXPECT_EQ(st->text->text(), c.shown) << c.value;
    }
}

TEST_F(InputRelaysTest, SliderSizeFitsTheSecondObjectToTheFirstAndCullsIt) {
    GameObject* canvas = ui_test_support::MakeCanvas("Canvas");
    GameObject* go = ui_test_support::MakeRect("slider", canvas->transform(), 0, 0, 300, 40, false);
    auto* complex = go->AddComponent<ComplexButton>();
    GameObject* fill = ui_test_support::MakeRect("fill", go->transform(), 10, 5, 120, 20);
    GameObject* mask = ui_test_support::MakeRect("mask", go->transform(), 50, 50, 7, 7);
    // The order matters: the first object gives the size and the second is resized to it. The
    // second starts at 50,50 with 7 by 7, so both its size and its place have to change for the
    // checks to pass.
    complex->objs = {engine::Ref<GameObject>(fill), engine::Ref<GameObject>(mask)};
    go->AddComponent<SliderSize>()->size = true;
    // The fitting happens during a frame, so nothing is measured before one has run.
    RunFrames(1);
    auto* rt = static_cast<engine::RectTransform*>(mask->transform());
    EXPECT_EQ(rt->rect().width, 120);
    EXPECT_EQ(rt->rect().height, 20);
    engine::Vector3 corners[engine::RectTransform::CornerCount];
    rt->GetWorldCorners(corners);
    // The corner is that of the slider at 0,0 and not that of the fill at 10,5: the size is copied
    // from the first object, but the position is not.
    EXPECT_EQ(corners[engine::RectTransform::BottomLeft], (engine::Vector3{0, 0, 0})) << "at the left and bottom";
    auto* image = mask->GetComponent<engine::Image>();
    // The second object's image is culled and so not drawn, while the first keeps drawing.
    EXPECT_TRUE(image->cull());
    EXPECT_FALSE(fill->GetComponent<engine::Image>()->cull());
}

} // namespace
