/*
 * Drives toggles by calling their event handlers and setters by hand, then checks both the order
 * of the change events and the final states. MakeToggle puts a toggle on its own rect object and
 * subscribes a logger, so a change appends the name with "+" or "-" to the fixture's log. The
 * tests build no canvas or event system; frames run only where a group has to start or a loaded
 * scene has to settle.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiEventTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Toggle;
using engine::ToggleGroup;

class ToggleTest : public ui_test_support::UiEventTest {
protected:
    Toggle* MakeToggle(const std::string& name, std::vector<std::string>& log) {
        auto* t = GameObject::CreateWithRect(name)->AddComponent<Toggle>();
        // The name is copied into the handler, while the log is held by reference and must stay
        // alive as long as the toggle can raise events.
        t->onValueChanged().Add([&log, name](bool on) { log.push_back(name + (on ? "+" : "-")); });
        return t;
    }
    std::vector<std::string> log;
};

TEST_F(ToggleTest, ClickAndSubmitFlipWhenTheToggleCanReceiveInput) {
    Toggle* t = MakeToggle("a", log);
    engine::PointerEventData click;
    engine::BaseEventData submit;
    t->OnPointerClick(click);
    t->OnSubmit(submit);
    click.button = engine::InputButton::Right;
    t->OnPointerClick(click); // only the left button flips
    t->SetInteractable(false);
    t->OnSubmit(submit);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-"}));
    // Turns the toggle on silently, so the SetIsOn(true) below meets an equal value and the log
    // keeps its two entries from the click and the submit.
    t->SetIsOnWithoutNotify(true);
    t->SetIsOn(true); // no change, no event
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ToggleTest, GroupKeepsOneOnAndRefusesTurningTheLastOneOff) {
    auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("a", log);
    Toggle* b = MakeToggle("b", log);
    a->SetGroup(group);
    b->SetGroup(group);
    RunFrames(1); // the group starts: with none on, the first joins on
    EXPECT_EQ(log, (std::vector<std::string>{"a+"}));
    b->SetIsOn(true);
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    b->SetIsOn(false); // the last one on stays on
    EXPECT_TRUE(b->isOn());
    // The old toggle's "a-" comes before the new one's "b+", and the refused switch-off of b
    // logged nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));

    group->SetAllowSwitchOff(true);
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    a->SetIsOn(true);
    // Switching off is forbidden again while a is on, yet SetAllTogglesOff still clears it, unlike
    // the single SetIsOn(false) refused earlier.
    group->SetAllowSwitchOff(false);
    group->SetAllTogglesOff();
    EXPECT_EQ(group->GetFirstActiveToggle(), nullptr) << "a scripted reset may leave none on";
}

TEST_F(ToggleTest, ToggleLeavesItsGroupWhenDisabledOrDestroyed) {
    auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    group->SetAllowSwitchOff(true);
    Toggle* a = MakeToggle("a", log);
    Toggle* b = MakeToggle("b", log);
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{a}));
    b->SetIsOn(true); // an inactive member does not switch the group
    EXPECT_TRUE(a->isOn());
    b->gameObject()->SetActive(true); // back on while on: the others go off
    EXPECT_FALSE(a->isOn());
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{a}));
    a->SetGroup(nullptr);
    EXPECT_TRUE(group->Toggles().empty());
}

TEST_F(ToggleTest, SceneSettingsJoinTogglesToTheGroup) {
    // The group names its toggles by child path. "missing" matches no child, so it is logged as an
    // error and skipped, leaving two members out of three entries.
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "tabs"},
        {"components", {{{"type", "engine.ToggleGroup"}, {"settings", {{"m_Toggles", {"one", "two", "missing"}}}}}}},
        {"children",
         {{{"name", "one"}, {"components", {{{"type", "engine.Toggle"}}}}},
          {{"name", "two"}, {"components", {{{"type", "engine.Toggle"}, {"settings", {{"m_IsOn", true}}}}}}}}},
    }})));
    RunFrames(1);
    GameObject* tabs = GameObject::Find("tabs");
    auto* group = tabs->GetComponent<ToggleGroup>();
    ASSERT_EQ(group->Toggles().size(), 2u);
    EXPECT_EQ(group->GetFirstActiveToggle(), GameObject::Find("tabs/two")->GetComponent<Toggle>());
    EXPECT_TRUE(Logged(engine::LogType::Error, "names no toggle at 'missing'"));
}

} // namespace
} // namespace engine_test
