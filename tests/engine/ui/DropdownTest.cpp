// Dropdown and InputField.
#include "engine/ui/Dropdown.h"

#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiEventTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;

class DropdownTest : public ui_test_support::UiEventTest {};

TEST_F(DropdownTest, ValueStaysInsideTheOptionsAndTheBlockerClosesTheList) {
    GameObject* canvas = ui_test_support::MakeCanvas("Canvas");
    // The extra level separates the dropdown from the canvas, so the later parent check can tell
    // the root canvas from the dropdown's direct parent.
    GameObject* holder = ui_test_support::MakeRect("holder", canvas->transform(), 0, 0, 10, 10, false);
    auto* dp = ui_test_support::MakeRect("dp", holder->transform(), 0, 0, 100, 30)->AddComponent<engine::Dropdown>();
    std::vector<int> changes;
    dp->onValueChanged().Add([&](int v) { changes.push_back(v); });
    dp->SetValue(3); // no options: stays 0
    dp->AddOptions({"a", "b", "c"});
    dp->SetValue(7);
    dp->SetValue(-4);
    // With three options 7 is clamped to index 2 and -4 to 0. The list holds just these two
    // entries, so neither the call without options nor adding the options raised an event.
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));

    engine::PointerEventData left;
    dp->OnPointerClick(left);
    ASSERT_TRUE(dp->IsExpanded());
    EXPECT_EQ(dp->blocker()->transform()->parent(), canvas->transform()) << "under the root canvas";
    dp->OnPointerClick(left); // already open: one blocker only
    // The two children are the holder and a single blocker; a second click that opened the list
    // again would make three.
    EXPECT_EQ(canvas->transform()->childCount(), 2);
    dp->SelectOption(1);
    EXPECT_FALSE(dp->IsExpanded());
    EXPECT_EQ(dp->value(), 1);
    // The children are counted after a frame has run, which gives the destruction of the blocker
    // time to take effect.
    RunFrames(1);
    EXPECT_EQ(canvas->transform()->childCount(), 1) << "the blocker is destroyed";

    // The list is closed at this point, so the click would open it if the dropdown were still
    // interactable.
    dp->SetInteractable(false);
    dp->OnPointerClick(left);
    EXPECT_FALSE(dp->IsExpanded());
}

TEST_F(DropdownTest, InputFieldLimitCountsCodePointsAndEndEditReportsTheText) {
    auto* field = GameObject::CreateWithRect("input")->AddComponent<engine::InputField>();
    std::vector<std::string> changes, ends;
    field->onValueChanged().Add([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit().Add([&](const std::string& t) { ends.push_back(t); });
    field->SetCharacterLimit(3);
    field->SetText("名字abc"); // two three-byte characters, then ASCII
    // Three code points remain, taking 3 + 3 + 1 = 7 bytes. A limit counted in bytes would have
    // kept the first character alone.
    EXPECT_EQ(field->text(), "名字a");
    field->AppendText("z"); // full: no change, no event
    // One event for the whole SetText call, carrying the text after it was cut and not the text
    // passed in.
    EXPECT_EQ(changes, (std::vector<std::string>{"名字a"}));

    engine::BaseEventData data;
    field->OnSelect(data);
    EXPECT_TRUE(field->isFocused());
    field->OnDeselect(data);
    field->OnDeselect(data); // not editing any more: nothing
    // The end of editing is reported once, by the deselection that follows a selection.
    EXPECT_EQ(ends, (std::vector<std::string>{"名字a"}));
    field->SetInteractable(false);
    // Submitting would otherwise start editing, so the focus check shows that a field which is not
    // interactable refuses it.
    field->OnSubmit(data);
    EXPECT_FALSE(field->isFocused());
}

} // namespace
} // namespace engine_test
