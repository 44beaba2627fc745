#include "debugger/FpsCounter.h"

#include <gtest/gtest.h>

#include "tests/debugger/DebuggerTestScene.h"

namespace {

using VovavAzurav::FpsCounter;

class FpsCounterTest : public debugger_test::DebuggerTestScene {
protected:
    void SetUp() override {
        DebuggerTestScene::SetUp();
        StartFramework(); // installs the log helper that Log::Error writes through
        ClearLogs();
    }
};

TEST_F(FpsCounterTest, PublishesAtOnceAndThenOncePerIntervalOfRealTime) {
    FpsCounter counter(0.5f);
    counter.Update(0.1f, 0.02f); // scaled time does not count
    EXPECT_FLOAT_EQ(counter.CurrentFps(), 50);
    // 0.48 s left: 20 frames of 0.02 s leave it above 0; a frame of 0.1 s then publishes 21 frames / 0.5 s.
    for (int i = 0; i < 20; ++i)
        counter.Update(0, 0.02f);
    EXPECT_FLOAT_EQ(counter.CurrentFps(), 50);
    counter.Update(0, 0.1f);
    EXPECT_NEAR(counter.CurrentFps(), 21 / 0.5f, 0.01f);
    // The overshoot of 0.02 s carries over: 0.48 s are left for the next interval.
    for (int i = 0; i < 9; ++i)
        counter.Update(0, 0.05f);
    EXPECT_NEAR(counter.CurrentFps(), 21 / 0.5f, 0.01f);
    counter.Update(0, 0.06f);
    EXPECT_NEAR(counter.CurrentFps(), 10 / 0.51f, 0.01f);

    counter.Reset();
    EXPECT_EQ(counter.CurrentFps(), 0);
    counter.Update(0, 0); // no real time yet: a rate of 0, not a division by zero
    EXPECT_EQ(counter.CurrentFps(), 0);
}

TEST_F(FpsCounterTest, RefusesIntervalsOfZeroOrLess) {
    const std::string error = "<color=red><b>[ERROR] ► </b></color> - <color=red>Update interval is invalid.</color>";
    FpsCounter zero(0);
    EXPECT_TRUE(Logged(engine::LogType::Error, error));
    EXPECT_EQ(zero.UpdateInterval(), 0);
    zero.Update(0, 0.25f);
    EXPECT_FLOAT_EQ(zero.CurrentFps(), 4) << "with no interval every update publishes";

    ClearLogs();
    FpsCounter counter(0.5f);
    counter.Update(0, 0.1f);
    counter.SetUpdateInterval(-1);
    EXPECT_TRUE(Logged(engine::LogType::Error, error));
    EXPECT_EQ(counter.UpdateInterval(), 0.5f);
    EXPECT_FLOAT_EQ(counter.CurrentFps(), 10) << "a refused interval keeps the state";
    counter.SetUpdateInterval(1);
    EXPECT_EQ(counter.UpdateInterval(), 1);
    EXPECT_EQ(counter.CurrentFps(), 0) << "a new interval resets";
}

} // namespace
