#include "framework/timer/GameTimerTick.h"

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "tests/support/PlayerFixture.h"

namespace {

using VovavAzurav::GameTimerTick;

class GameTimerTickTest : public test_support::PlayerFixture {
protected:
    // Runs frames of 0.25 s, calling OnUpdate in each; returns the ticks.
    int Run(GameTimerTick& tick, int frames) {
        int before = ticks;
        for (int i = 0; i < frames; ++i) {
            player().clock().SetNextFrameSeconds(0.25f);
            RunFrames(1);
            tick.OnUpdate();
        }
        return ticks - before;
    }
    int ticks = 0;
};

TEST_F(GameTimerTickTest, TicksAfterEachInterval) {
    GameTimerTick fromStart(0.5f, [&] { ++ticks; });
    EXPECT_EQ(fromStart.LastTime, 0.0f);
    EXPECT_EQ(Run(fromStart, 2), 0); // now == 0.5 is not past the interval
    EXPECT_EQ(Run(fromStart, 1), 1);
    EXPECT_EQ(Run(fromStart, 3), 1); // the interval restarts at the tick

    GameTimerTick immediately(10, true, [&] { ++ticks; });
    EXPECT_EQ(Run(immediately, 1), 0); // LastTime 0 and now < 10
    GameTimerTick later(0.5f, false, false, [&] { ++ticks; });
    EXPECT_FLOAT_EQ(later.LastTime, engine::Time::time());
    const float start = later.LastTime;
    EXPECT_EQ(Run(later, 3), 1);
    EXPECT_FLOAT_EQ(later.LastTime, start + 0.5f); // fixed cadence
}

} // namespace
