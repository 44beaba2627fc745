/*
 * Checks which pointer CustomStandaloneInputModule reports: null before a frame has processed the
 * mouse, then the left mouse data, and touch data as soon as a finger is down.
 */
#include "ui/input/CustomStandaloneInputModule.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiEventTestSupport.h"

namespace {

class CustomStandaloneInputModuleTest : public ui_test_support::UiEventTest {};

TEST_F(CustomStandaloneInputModuleTest, GivesTheFirstTouchWhileTouchedElseTheLeftMouseData) {
    auto* module = ui_test_support::MakeEventSystem<CustomStandaloneInputModule>();
    EXPECT_EQ(module->GetMouseButtonDownData(), nullptr) << "no mouse processed yet";
    engine::PointerInput::SetMousePosition({12, 34});
    RunFrames(1);
    engine::PointerEventData* mouse = module->GetMouseButtonDownData();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->pointerId, engine::PointerEventData::kMouseLeftId);
    EXPECT_EQ(mouse->position, (engine::Vector2{12, 34}));

    // Both touches are held when the frame runs. The one that began first, with id 7, must win
    // over the second touch and over the mouse.
    engine::PointerInput::BeginTouch(7, {100, 200});
    engine::PointerInput::BeginTouch(8, {1, 1});
    RunFrames(1);
    engine::PointerEventData* touch = module->GetMouseButtonDownData();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->pointerId, 7);
    EXPECT_EQ(touch->position, (engine::Vector2{100, 200}));
}

} // namespace
