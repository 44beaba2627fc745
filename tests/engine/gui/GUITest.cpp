/*
 * Exercises the immediate-mode GUI through whole engine frames. A test stores its drawing code in
 * `draw`, the probe's OnGUI runs it, and the pointer helpers change the input between frames.
 * Widgets answer through return values in the drawing code, while positions and states are read
 * from the record of the last frame. That record is replaced every frame, so a widget needed later
 * has to be copied first. Layout windows show only from their second frame, which is why tests run
 * some frames before looking for widgets.
 */
#include "engine/gui/GUI.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <deque>
#include <functional>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUILayout.h"
#include "engine/gui/GUIUtility.h"
#include "tests/engine/gui/GUITestDriver.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace {

using engine::GUI;
using engine::GUIDrawnWidget;
using engine::GUILayout;
using engine::GUIRecord;
using engine::GUIWidgetType;
using engine::Rect;
using engine::Vector2;
using gui_test::Click;
using gui_test::RunFrame;
using gui_test::Widget;

// A behaviour whose OnGUI runs what the test sets.
class GUITest : public test_support::PlayerFixture {
protected:
    // The base fixture comes first because the probe's game object needs its scene. The OnGUI
    // action looks up `draw` on every call, so a test can swap or clear its drawing code between
    // frames without touching the probe.
    void SetUp() override {
        PlayerFixture::SetUp();
        GUI::ResetState();
        probe = engine::GameObject::Create("gui")->AddComponent<test_support::ProbeBehaviour>();
        probe->actions["OnGUI"] = [this](test_support::ProbeBehaviour&) {
            if (draw) draw();
        };
    }
    // `draw` is cleared first because it usually refers to locals of the test body, which no
    // longer exist by now; a frame run during teardown would otherwise touch them.
    void TearDown() override {
        draw = nullptr;
        gui_test::ReleasePointer();
        PlayerFixture::TearDown();
        GUI::ResetState();
    }

    // Draws `content` inside a layout window at `rect` and keeps the rectangle it returns.
    void DrawInWindow(std::function<void()> content, Rect rect = Rect(100, 100, 300, 200)) {
        // The rectangle is a member because each frame passes in the one returned by the frame
        // before; that is how a moved window keeps its place. `content` is copied into the lambda,
        // but locals it captured by reference must outlive the frames that are run.
        windowRect = rect;
        draw = [this, content] {
            windowRect = GUILayout::Window(
                7, windowRect, [&](int) { content(); }, "<b>Title</b>");
        };
    }

    test_support::ProbeBehaviour* probe = nullptr;
    std::function<void()> draw;
    Rect windowRect;
    // A deque does not move its elements when it grows at the end, so the pointers tests take from
    // emplace_back stay valid after later additions.
    std::deque<GUIDrawnWidget> kept; // widgets kept across frames (the record is replaced every frame)
};

TEST_F(GUITest, AButtonAnswersInTheFrameItsPressIsReleasedOverIt) {
    int presses = 0, framesDrawn = 0;
    DrawInWindow([&] {
        ++framesDrawn;
        if (GUILayout::Button("Press me")) ++presses;
        GUILayout::Button("Other");
    });
    RunFrames(2); // a layout window shows from its second frame
    ASSERT_NE(Widget(GUIWidgetType::Button, "Press me"), nullptr);
    // Copied out of the record because the button's position is used again several frames later.
    const GUIDrawnWidget* button = &kept.emplace_back(*Widget(GUIWidgetType::Button, "Press me"));
    EXPECT_EQ(button->windowId, 7);
    EXPECT_GT(button->rect.width, 0);

    engine::GUIInput::SetMousePosition(button->Center());
    engine::GUIInput::SetMouseButton(true);
    RunFrame();
    EXPECT_EQ(presses, 0) << "a press alone does not answer";
    engine::GUIInput::SetMouseButton(false);
    RunFrame();
    EXPECT_EQ(presses, 1);
    RunFrame();
    EXPECT_EQ(presses, 1) << "one press answers once";

    // Pressed on the button but released elsewhere: no answer; nor a press on the other button.
    const Vector2 other = Widget(GUIWidgetType::Button, "Other")->Center();
    gui_test::Drag(button->Center(), Vector2(5, 5));
    Click(other);
    EXPECT_EQ(presses, 1);
    // Ten frames run in this test, and the content must have been drawn in at least eight of them.
    EXPECT_GE(framesDrawn, 8);
}

TEST_F(GUITest, TogglesRepeatButtonsAndToolbarsAnswerTheirOwnWay) {
    bool value = false;
    // The grid starts on index 2, so the click on its last cell below is a visible change.
    int held = 0, selected = 0, gridSelected = 2;
    DrawInWindow([&] {
        value = GUILayout::Toggle(value, "Switch");
        if (GUILayout::RepeatButton("Hold")) ++held;
        selected = GUILayout::Toolbar(selected, {"<b>A</b>", "<b>B</b>", "<b>C</b>"});
        gridSelected = GUILayout::SelectionGrid(gridSelected, {"1", "2", "3", "4"}, 2);
    });
    RunFrames(2); // a layout window shows from its second frame
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Switch"));
    EXPECT_TRUE(value);
    EXPECT_TRUE(Widget(GUIWidgetType::Toggle, "Switch")->on);
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Switch"));
    EXPECT_FALSE(value);

    // Held for three frames: true in each of them, and not after the release.
    engine::GUIInput::SetMousePosition(Widget(GUIWidgetType::RepeatButton, "Hold")->Center());
    engine::GUIInput::SetMouseButton(true);
    RunFrame();
    RunFrame();
    RunFrame();
    engine::GUIInput::SetMouseButton(false);
    RunFrame();
    // The pointer still rests on the button during both frames after the release, so hovering
    // alone would raise the count if it counted as holding.
    RunFrame();
    EXPECT_EQ(held, 3);

    // The cell is found by its text with the markup included, so the record must hold the label as
    // it was passed in.
    ASSERT_TRUE(gui_test::ClickToolbarCell("<b>C</b>"));
    EXPECT_EQ(selected, 2);
    // The click changes `selected` through the return value, after the toolbar was already given
    // the old one. One more frame records a toolbar drawn with the new selection.
    RunFrame();
    const GUIDrawnWidget* toolbar = GUIRecord::FindAll(GUIWidgetType::Toolbar).at(0);
    EXPECT_EQ(toolbar->selected, 2);
    ASSERT_EQ(toolbar->cells.size(), 3u);
    EXPECT_FLOAT_EQ(toolbar->cells[0].width, toolbar->cells[2].width) << "cells share the row";
    EXPECT_LT(toolbar->cells[0].x, toolbar->cells[1].x);

    // Two columns: "3" sits below "1".
    const GUIDrawnWidget* grid = GUIRecord::FindAll(GUIWidgetType::SelectionGrid).at(0);
    ASSERT_EQ(grid->cells.size(), 4u);
    // Cells run row by row: with two columns, index 2 is the first column of the second row.
    EXPECT_FLOAT_EQ(grid->cells[2].x, grid->cells[0].x);
    EXPECT_GT(grid->cells[2].y, grid->cells[0].y);
    // Two pixels in from the corner of the last cell, index 3, is enough to hit it. The
    // coordinates are read before the click runs frames, while `grid` still points into the
    // current record.
    Click(Vector2(grid->cells[3].x + 2, grid->cells[3].y + 2));
    EXPECT_EQ(gridSelected, 3);
}

TEST_F(GUITest, TheDragRegionMovesTheWindowAndLeavesPressesToWidgetsOverIt) {
    int presses = 0;
    windowRect = Rect(100, 100, 300, 200);
    draw = [&] {
        // The matrix doubles everything drawn until it is set back at the end of `draw`.
        // Rectangles passed in and returned stay in GUI units, while recorded rectangles and the
        // pointer are in pixels.
        GUI::SetMatrix(engine::Matrix4x4::Scale(engine::Vector3(2, 2, 1)));
        windowRect = GUILayout::Window(
            3, windowRect,
            [&](int) {
                // FLT_MAX asks for the full width and relies on being cut to the window; the
                // height of 25 units is recorded as 50 pixels. The region is declared before the
                // button, yet the button must still win a press where they overlap.
                GUI::DragWindow(Rect(0, 0, FLT_MAX, 25));
                if (GUILayout::Button("Inside")) ++presses;
            },
            "");
        GUI::SetMatrix(engine::Matrix4x4::Identity());
    };
    RunFrames(2); // a layout window shows from its second frame
    ASSERT_NE(Widget(GUIWidgetType::Window, ""), nullptr);
    const GUIDrawnWidget* window = &kept.emplace_back(*Widget(GUIWidgetType::Window, ""));
    EXPECT_EQ(window->rect.x, 200) << "the matrix scales positions";
    EXPECT_EQ(window->rect.y, 200);
    EXPECT_GE(window->rect.width, 600);
    ASSERT_NE(Widget(GUIWidgetType::DragRegion, ""), nullptr);
    const GUIDrawnWidget* region = &kept.emplace_back(*Widget(GUIWidgetType::DragRegion, ""));
    EXPECT_EQ(region->rect.height, 50);
    EXPECT_EQ(region->rect.width, window->rect.width) << "cut to the window";

    // 60 pixels of pointer movement are 30 GUI units at scale 2.
    gui_test::Drag(Vector2(210, 205), Vector2(270, 245));
    EXPECT_FLOAT_EQ(windowRect.x, 130);
    // Vertically, the pointer moves 40 pixels, which is 20 units: 100 becomes 120.
    EXPECT_FLOAT_EQ(windowRect.y, 120);
    EXPECT_FLOAT_EQ(windowRect.width, 300) << "the size asked for is kept";

    // The button lies partly under the drag region (the content starts at 20 units); it still answers.
    RunFrame();
    // The window has moved, so both widgets are looked up again instead of using the copies made
    // before the drag.
    const GUIDrawnWidget* inside = Widget(GUIWidgetType::Button, "Inside");
    const GUIDrawnWidget* movedRegion = Widget(GUIWidgetType::DragRegion, "");
    ASSERT_TRUE(inside && movedRegion);
    // One pixel below the button's top edge. The content starts 40 pixels down and the region ends
    // at 50, so only a narrow band is shared; the check below confirms that the point is in it.
    const Vector2 overlap(inside->Center().x, inside->rect.y + 1);
    ASSERT_TRUE(movedRegion->rect.Contains(overlap) && inside->rect.Contains(overlap)) << "the point is in both";
    Click(overlap);
    EXPECT_EQ(presses, 1);
    EXPECT_FLOAT_EQ(windowRect.x, 130) << "a press on the button drags nothing";
}

TEST_F(GUITest, AScrollViewStopsAtItsEndAndKeepsWheelMovement) {
    // As a caller keeps it: the answer goes back in next frame; while locked, the end is asked for.
    Vector2 position;
    bool lockToEnd = true;
    DrawInWindow([&] {
        if (lockToEnd) position.y = FLT_MAX;
        // The returned position is the clamped one, so FLT_MAX turns into the real end here and
        // can be passed back as an ordinary value.
        position = GUILayout::BeginScrollView(position, {GUILayout::Height(100)});
        for (int i = 0; i < 40; ++i)
            GUILayout::Label("row " + std::to_string(i));
        GUILayout::EndScrollView();
    });
    RunFrames(3);
    const GUIDrawnWidget* view = &kept.emplace_back(*GUIRecord::FindAll(GUIWidgetType::ScrollView).at(0));
    EXPECT_FLOAT_EQ(view->rect.height, 100);
    EXPECT_GT(position.y, 0);
    // Forty rows at a generous 20 units each give 800 as an upper bound, far below the FLT_MAX
    // that was asked for.
    EXPECT_LT(position.y, 40 * 20) << "past the end is the end";
    const float end = position.y;

    lockToEnd = false;
    RunFrames(2);
    EXPECT_FLOAT_EQ(position.y, end) << "handing back the answer keeps the position";
    engine::GUIInput::SetMousePosition(view->Center());
    engine::GUIInput::AddScroll(1);
    RunFrame();
    EXPECT_LT(position.y, end) << "the wheel scrolls up";
    const float afterWheel = position.y;
    RunFrames(2);
    // No new wheel input arrives in these frames, so the position must neither drift nor jump back
    // to the end.
    EXPECT_FLOAT_EQ(position.y, afterWheel);
    position.y = 0; // a request
    RunFrames(2);
    // A position that differs from the last answer counts as a request, and it overrides where the
    // wheel had left the view.
    EXPECT_FLOAT_EQ(GUIRecord::FindAll(GUIWidgetType::ScrollView).at(0)->scroll.y, 0);
}

TEST_F(GUITest, ASliderTakesTheValueUnderThePointer) {
    float value = 50;
    DrawInWindow([&] { value = GUILayout::HorizontalSlider(value, 0, 100, {GUILayout::Width(200)}); });
    RunFrames(2); // a layout window shows from its second frame
    const GUIDrawnWidget* slider = &kept.emplace_back(*GUIRecord::FindAll(GUIWidgetType::Slider).at(0));
    EXPECT_FLOAT_EQ(slider->value, 50);
    EXPECT_FLOAT_EQ(slider->rect.width, 200);
    // The range of 100 over 200 pixels is about half a unit per pixel, so a point one pixel inside
    // an edge lands near that end. The margin of 5 avoids depending on the exact mapping.
    Click(Vector2(slider->rect.x + slider->rect.width - 1, slider->Center().y));
    EXPECT_GT(value, 95);
    EXPECT_LE(value, 100);
    Click(Vector2(slider->rect.x + 1, slider->Center().y));
    EXPECT_LT(value, 5);
    EXPECT_GE(value, 0);
}

TEST_F(GUITest, HorizontalGroupsPlaceWidgetsSideBySideAndFlexibleSpacePushesToTheRightEdge) {
    DrawInWindow(
        [&] {
            GUILayout::BeginHorizontal();
            GUILayout::Label("L", {GUILayout::Width(60)});
            // Takes up the width left over between the two fixed widgets, which pushes the button
            // to the right. In a window 400 wide starting at 0, the button should end near 394.
            GUILayout::FlexibleSpace();
            GUILayout::Button("R", {GUILayout::Width(40)});
            GUILayout::EndHorizontal();
            GUILayout::Label("Below");
        },
        Rect(0, 0, 400, 200));
    RunFrames(3); // the space learns the width after it in the first frame
    const GUIDrawnWidget* left = Widget(GUIWidgetType::Label, "L");
    const GUIDrawnWidget* right = Widget(GUIWidgetType::Button, "R");
    const GUIDrawnWidget* below = Widget(GUIWidgetType::Label, "Below");
    const GUIDrawnWidget* window = Widget(GUIWidgetType::Window, "<b>Title</b>");
    ASSERT_TRUE(left && right && below && window);
    EXPECT_FLOAT_EQ(left->rect.y, right->rect.y);
    EXPECT_FLOAT_EQ(left->rect.width, 60);
    EXPECT_NEAR(right->rect.x + right->rect.width, window->rect.x + window->rect.width - 6, 1.0)
        << "flush with the content's right edge (window padding 6)";
    EXPECT_GT(below->rect.y, left->rect.y);
}

TEST_F(GUITest, AnEscapingErrorClosesTheWindowAndTheNextFrameDrawsNormally) {
    bool fail = true;
    DrawInWindow([&] {
        GUILayout::BeginHorizontal();
        GUILayout::BeginScrollView(Vector2());
        GUILayout::Label("inner");
        // Thrown while a horizontal group and a scroll view are open, so neither End call runs and
        // the window has to close both. `fail` is captured by reference, so the same drawing code
        // completes once it is cleared.
        if (fail) throw std::runtime_error("drawing failed");
        GUILayout::EndScrollView();
        GUILayout::EndHorizontal();
    });
    RunFrames(2); // a layout window shows from its second frame
    EXPECT_TRUE(Logged(engine::LogType::Exception, "drawing failed"));
    fail = false;
    RunFrames(2);
    EXPECT_NE(GUIRecord::Find(GUIWidgetType::Label, "inner"), nullptr);
    EXPECT_FALSE(Logged(engine::LogType::Warning, "GUI:")) << "nothing was left open for the frame's end";

    // A frame that draws nothing leaves an empty record.
    draw = nullptr;
    RunFrame();
    // The probe's OnGUI still runs, but with no drawing code; the previous frame's widgets must
    // not linger in the record.
    EXPECT_TRUE(GUIRecord::LastFrame().empty());
}

TEST_F(GUITest, SkinAndMatrixApplyToTheDrawsThatFollow) {
    auto skin = engine::GUISkin::FromJson({{"fontScale", 2.0}, {"textColor", "#ff0000ff"}});
    float plainWidth = 0, skinnedWidth = 0;
    draw = [&] {
        GUILayout::Window(
            1, Rect(0, 0, 50, 50), [](int) { GUILayout::Label("Text"); }, "");
        plainWidth = GUIRecord::LastFrame().empty() ? 0 : 1;
        // Only a raw pointer is handed over here; the test's `skin` variable keeps the owner, so
        // it must outlive every frame that uses it.
        GUI::SetSkin(skin.get());
        GUILayout::Window(
            2, Rect(0, 300, 50, 50), [](int) { GUILayout::Label("Text"); }, "");
        // Without this, the skin would still be set when the next frame draws the first window,
        // and both labels would be scaled.
        GUI::SetSkin(nullptr);
    };
    RunFrames(2); // a layout window shows from its second frame
    const auto labels = GUIRecord::FindAll(GUIWidgetType::Label);
    ASSERT_EQ(labels.size(), 2u);
    // The record lists widgets in drawing order, so the first label is the plain one and the
    // second has the doubled font.
    plainWidth = labels[0]->rect.width;
    skinnedWidth = labels[1]->rect.width;
    EXPECT_NEAR(skinnedWidth, plainWidth * 2, 1.0);
    EXPECT_EQ(GUI::skin(), nullptr);

    // A scale of zero, an unknown colour name and a JSON array in place of an object are each
    // rejected with an exception instead of being replaced by defaults.
    EXPECT_THROW(engine::GUISkin::FromJson({{"fontScale", 0}}), std::invalid_argument);
    EXPECT_THROW(engine::GUISkin::FromJson({{"windowColor", "blurple"}}), std::invalid_argument);
    EXPECT_THROW(engine::GUISkin::FromJson(nlohmann::json::array()), std::invalid_argument);
}

TEST_F(GUITest, TheTextEditorCopiesItsSelectionToTheClipboard) {
    engine::GUIUtility::SetSystemCopyBuffer("before");
    engine::TextEditor editor;
    editor.text = "héllo";
    editor.Copy(); // nothing selected: the clipboard keeps its text
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "before");
    editor.SelectAll();
    editor.Copy();
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "héllo");
    engine::TextEditor other;
    // Paste returns whether there was text to insert: true here, and false below once the
    // clipboard has been emptied.
    EXPECT_TRUE(other.Paste());
    EXPECT_EQ(other.text, "héllo");
    engine::GUIUtility::SetSystemCopyBuffer("");
    EXPECT_FALSE(other.Paste());
}

} // namespace
