/*
 * Checks times derived from the engine clock: the time since the last level load and the fixed
 * step's unscaled time. The tests set the time scale, advance the player by whole frames and
 * compare the results with the clock.
 */
#include "engine/diagnostics/TimeInfo.h"

#include <gtest/gtest.h>

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::TimeInfo;

class TimeInfoTest : public test_support::PlayerFixture {};

TEST_F(TimeInfoTest, TimeSinceLevelLoadCountsFromTheLastSingleLoad) {
    engine::Time::SetTimeScale(1);
    RunFrames(30);
    const float before = engine::Time::time();
    ASSERT_GT(before, 0.4f);
    EXPECT_NEAR(TimeInfo::timeSinceLevelLoad(), before, 1e-4f); // the fixture's scene loaded at time 0
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array()), "Second"), nullptr);
    RunFrames(6);
    // The clock runs on across the load, so `before`, read just ahead of it, serves as the load
    // time.
    EXPECT_NEAR(TimeInfo::timeSinceLevelLoad(), engine::Time::time() - before, 1e-4f);
}

TEST_F(TimeInfoTest, FixedStepsAreSeenInUnscaledTime) {
    EXPECT_EQ(TimeInfo::fixedUnscaledTime(), 0);
    engine::Time::SetTimeScale(0.5f);
    // At half speed a step takes twice as long in real time; a step of 0.02 would read 0.04.
    EXPECT_FLOAT_EQ(TimeInfo::fixedUnscaledDeltaTime(), engine::Time::fixedDeltaTime() * 2);
    engine::Time::SetTimeScale(0);
    // Dividing by a scale of 0 has no usable result, so the plain step is expected instead.
    EXPECT_FLOAT_EQ(TimeInfo::fixedUnscaledDeltaTime(), engine::Time::fixedDeltaTime());
    engine::Time::SetTimeScale(1);
    RunFrames(10);
    EXPECT_GT(TimeInfo::fixedUnscaledTime(), 0);
    EXPECT_LE(TimeInfo::fixedUnscaledTime(), engine::Time::unscaledTime());
}

} // namespace
