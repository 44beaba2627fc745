/*
 * Checks the text form of byte counts by itself, then draws a two-row page and presses its rows.
 * The page is drawn from a probe object's OnGUI, so every frame the fixture runs draws it again
 * and the assertions read what was recorded. Presses find a row by its visible text and are judged
 * by what arrives in the system copy buffer.
 */
#include "debugger/ScrollableDebuggerWindowBase.h"

#include <gtest/gtest.h>

#include "engine/gui/GUILayout.h"
#include "engine/gui/GUIUtility.h"
#include "tests/debugger/DebuggerTestScene.h"
#include "tests/support/ProbeBehaviour.h"

namespace {

using VovavAzurav::ScrollableDebuggerWindowBase;

TEST(ScrollableDebuggerWindowBaseTest, ByteLengthsUseTheLargestFittingUnitWithTwoDecimals) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // The unit is chosen from the whole count before dividing: 1048575 is one short of 1024 *
    // 1024, so it stays in KB even though it prints as 1024.00. INT64_MAX is just under 8 * 2^60,
    // which gives 8.00 EB, and a negative count falls through to plain bytes.
    const Case cases[] = {
        {-5, "-5 Bytes"},
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KB"},
        {1048575, "1024.00 KB"}, // the single-precision quotient rounds up
        {1048576, "1.00 MB"},
        {1536LL * 1024 * 1024, "1.50 GB"},
        {1099511627775LL, "1024.00 GB"},
        {1099511627776LL, "1.00 TB"},
        {1125899906842624LL, "1.00 PB"},
        {1152921504606846975LL, "1024.00 PB"},
        {1152921504606846976LL, "1.00 EB"},
        {INT64_MAX, "8.00 EB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollableDebuggerWindowBase::GetByteLengthString(c.bytes), c.text) << c.bytes;
}

// A page with two rows, drawn inside a window by a probe's OnGUI.
class RowsPage : public ScrollableDebuggerWindowBase {
protected:
    void OnDrawScrollableWindow() override {
        DrawItem("Device Name", "Pixel héllo");
        DrawItem("Memory", GetByteLengthString(2048));
    }
};

class ScrollableDebuggerWindowBaseGUITest : public debugger_test::DebuggerTestScene {};

TEST_F(ScrollableDebuggerWindowBaseGUITest, PressingARowsContentCopiesIt) {
    StartFramework(); // the overlay's clipboard helper lives in the debugger component
    RowsPage page;
    auto* probe = engine::GameObject::Create("page")->AddComponent<test_support::ProbeBehaviour>();
    // The callback holds the page by reference, so it must not outlive this test body.
    probe->actions["OnGUI"] = [&](test_support::ProbeBehaviour&) {
        engine::GUILayout::Window(
            9, engine::Rect(700, 0, 300, 200), [&](int) { page.OnDraw(); }, "");
    };
    RunFrames(2); // a layout window is measured in the frame it appears and shown from the next
    const engine::GUIDrawnWidget* title = gui_test::Widget(engine::GUIWidgetType::Label, "Device Name");
    const engine::GUIDrawnWidget* content = gui_test::Widget(engine::GUIWidgetType::Button, "Pixel héllo");
    ASSERT_TRUE(title && content);
    EXPECT_FLOAT_EQ(title->rect.width, ScrollableDebuggerWindowBase::TitleWidth);
    // The content is a button that wears the label style: it looks like text but can be pressed.
    EXPECT_EQ(content->style, "label");
    EXPECT_FLOAT_EQ(content->rect.y, title->rect.y);
    EXPECT_EQ(engine::GUIRecord::FindAll(engine::GUIWidgetType::ScrollView).size(), 1u);

    engine::GUIUtility::SetSystemCopyBuffer("");
    // The rows are pressed in reverse order and hold different texts, so a press that copied a
    // fixed row would fail one of the two checks. The text is 2048 / 1024 = 2.00 KB.
    ASSERT_TRUE(gui_test::ClickWidget(engine::GUIWidgetType::Button, "2.00 KB"));
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "2.00 KB");
    ASSERT_TRUE(gui_test::ClickWidget(engine::GUIWidgetType::Button, "Pixel héllo"));
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "Pixel héllo");
    // The fixture's TearDown runs one more frame after the local page is gone; without this, OnGUI
    // would draw a destroyed object.
    probe->actions.clear();
}

} // namespace
