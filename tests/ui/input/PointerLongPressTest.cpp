/*
 * Presses, holds and releases a PointerLongPress through direct calls and checks the numbers it
 * reports and the clicks it lets through. Time passes only in RunFrames, so the press has to come
 * before the frames that measure it. The listeners added in SetUp gather the results that the
 * tests compare.
 */
#include "ui/input/PointerLongPress.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/EventData.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;

class PointerLongPressTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        press = PointerLongPress::Get(GameObject::Create("target"));
        press->onLongPress().Add([this](int v) { values.push_back(v); });
        press->onClick().Add([this] { ++clicks; });
    }
    PointerLongPress* press = nullptr;
    PointerEventData left;
    std::vector<int> values;
    int clicks = 0;
};

TEST_F(PointerLongPressTest, ReportsTheAcceleratedDistanceAtEachIntervalCappedAtTheMaximum) {
    // Binary-exact times: frames of 1/64 s, threshold 0.5 s, a report every 1/16 s.
    player().clock().SetManual(1.0f / 64.0f);
    press->SetLongPressParam(/*durationThreshold=*/0.5f, /*startSpeed=*/3, /*maxValue=*/10, /*addSpeed=*/2,
                             /*callIntervalTime=*/0.0625f);
    press->OnPointerDown(left);
    // 32 frames of 1/64 s make exactly 0.5 s. Reaching the threshold gives no report yet; the
    // first is due one interval, or four frames, later.
    RunFrames(32); // reaches the threshold on the 32nd frame
    EXPECT_TRUE(values.empty());
    RunFrames(4 * 64); // four more seconds
    std::vector<int> expected;
    for (int k = 1; k <= 64; ++k) {
        // Time counts from the threshold, not from the press. The distance is 3t + t * t: t =
        // 0.0625 gives about 0.19, reported as 0, and t = 2 gives exactly 10, so the cap holds
        // from the 32nd report on.
        const double t = k * 0.0625;
        expected.push_back(static_cast<int>(std::floor(std::min(t * (2 * 3 + t * 2) / 2, 10.0))));
    }
    ASSERT_EQ(values.size(), expected.size());
    EXPECT_EQ(values, expected);
    EXPECT_EQ(values.back(), 10);
    EXPECT_TRUE(press->_isGreaterMaxValue);
}

TEST_F(PointerLongPressTest, DefaultsAtSixtyFramesStartAfterASecondAndStayAtTheCap) {
    press->OnPointerDown(left);
    RunFrames(60); // one second
    RunFrames(60 * 4);
    ASSERT_GE(values.size(), 6u);
    EXPECT_EQ((std::vector<int>(values.begin(), values.begin() + 6)), std::vector<int>(6, 0));
    EXPECT_EQ(values[6], 1);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 25);
    press->OnPointerUp(left);
    const size_t count = values.size();
    RunFrames(30);
    EXPECT_EQ(values.size(), count) << "releasing stops the reports";
}

TEST_F(PointerLongPressTest, ZeroIntervalReportsZeroOnceAndTheClickAfterALongPressIsSwallowed) {
    press->callIntervalTime = 0;
    press->OnPointerDown(left);
    // The single report is enough to make this a long press, which is why the click below is
    // dropped.
    RunFrames(120);
    EXPECT_EQ(values, (std::vector<int>{0}));
    press->OnPointerUp(left);
    press->OnPointerClick(left);
    EXPECT_EQ(clicks, 0);
    // A new press forgets the earlier long one, and ten frames end well before the threshold, so
    // this click counts.
    press->OnPointerDown(left);
    RunFrames(10);
    press->OnPointerUp(left);
    press->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerLongPressTest, OnlyTheLeftButtonOrATouchCounts) {
    PointerEventData right;
    right.button = engine::InputButton::Right;
    press->OnPointerDown(right);
    RunFrames(120);
    press->OnPointerClick(right);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(PointerLongPress::Get(press->gameObject()), press);
    EXPECT_EQ(PointerLongPress::Get(nullptr), nullptr);
}

} // namespace
