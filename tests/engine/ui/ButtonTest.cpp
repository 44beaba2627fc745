/*
 * Checks when a click reaches a button's listeners and what a throwing listener does to the rest.
 * Click returns whether the button accepted the click, which depends on the button, its object and
 * the canvas group on its parent.
 */
#include "engine/ui/Button.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::Button;
using engine::GameObject;

class ButtonTest : public test_support::PlayerFixture {};

TEST_F(ButtonTest, ClickRaisesOnClickOnlyWhenTheButtonCanReceiveInput) {
    GameObject* panel = GameObject::CreateWithRect("panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    GameObject* go = GameObject::CreateWithRect("btn_yes", panel->transform());
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    const engine::EventHandle handle = button->onClick().Add([&] { ++clicks; });

    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool accepted;
    };
    // The cases share one button and run in this order: a blocking step is undone by the next, so
    // one condition at a time is off. The last one leaves the group shut, which is why it is
    // opened again after the loop.
    const Case cases[] = {
        {"ready", [] {}, true},
        {"not interactable", [&] { button->SetInteractable(false); }, false},
        {"interactable again", [&] { button->SetInteractable(true); }, true},
        {"object inactive", [&] { go->SetActive(false); }, false},
        {"object active again", [&] { go->SetActive(true); }, true},
        {"button disabled", [&] { button->SetEnabled(false); }, false},
        {"button enabled again", [&] { button->SetEnabled(true); }, true},
        {"group shuts it off", [&] { group->SetInteractable(false); }, false},
    };
    int expected = 0;
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(button->Click(), c.accepted) << c.what;
        // Refused clicks must not reach the listener, so the total ends at 4 for the four accepted
        // cases.
        expected += c.accepted ? 1 : 0;
        EXPECT_EQ(clicks, expected) << c.what;
    }
    group->SetInteractable(true);
    button->onClick().Remove(handle);
    // Click still returns true with no listener left: it reports that the click was accepted, not
    // that someone handled it.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, expected);
}

TEST_F(ButtonTest, AThrowingListenerIsLoggedAndTheCallerGoesOn) {
    auto* button = GameObject::CreateWithRect("b")->AddComponent<Button>();
    int clicks = 0;
    // Added first so that it runs before the counting listener, which the exception then cuts off.
    button->onClick().Add([] { throw std::runtime_error("listener failed"); });
    button->onClick().Add([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(Logged(engine::LogType::Exception, "listener failed"));
    EXPECT_EQ(clicks, 0) << "listeners after the throwing one are skipped for that click";
    EXPECT_TRUE(button->Click()) << "the button keeps working";
}

} // namespace
} // namespace engine_test
