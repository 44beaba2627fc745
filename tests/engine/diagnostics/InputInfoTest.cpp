/*
 * Covers the location service's start and stop states, the gyroscope's conversion from a
 * quaternion to Euler angles, and the reset that returns sensors and input facts to neutral. All
 * of this is static state shared by the whole process, so tests write through the setters and read
 * back through the getters. The fixture calls Reset after each test so that values set in one do
 * not reach the next.
 */
#include "engine/diagnostics/InputInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class InputInfoTest : public ::testing::Test {
protected:
    void TearDown() override { engine::InputInfo::Reset(); }
};

TEST_F(InputInfoTest, LocationRunsOnlyWhenTheUserAllowsIt) {
    EXPECT_EQ(engine::LocationService::status(), engine::LocationServiceStatus::Stopped);
    engine::LocationService::Start();
    EXPECT_EQ(engine::LocationService::status(), engine::LocationServiceStatus::Failed);
    // The same Start call that ended in Failed now reaches Running, so a refused start does not
    // block a later one once the user allows it.
    engine::LocationService::SetEnabledByUser(true);
    engine::LocationService::Start();
    EXPECT_EQ(engine::LocationService::status(), engine::LocationServiceStatus::Running);
    engine::LocationService::Stop();
    EXPECT_EQ(engine::LocationService::status(), engine::LocationServiceStatus::Stopped);
}

TEST_F(InputInfoTest, AttitudeReadsBackTheEulerAnglesItWasMadeFromWithin0To360) {
    struct Case {
        engine::Vector3 made;
        engine::Vector3 read;
    };
    // Negative angles read back a full turn higher: -30 becomes 330, -90 becomes 270 and -45
    // becomes 315.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{30, 0, 0}, {30, 0, 0}},     {{0, 45, 0}, {0, 45, 0}},
        {{0, 0, 60}, {0, 0, 60}},   {{10, 20, 30}, {10, 20, 30}}, {{-30, -90, -45}, {330, 270, 315}},
        {{0, 270, 0}, {0, 270, 0}},
    };
    for (const Case& c : cases) {
        engine::Gyroscope::Readings readings;
        readings.attitude = engine::Quaternion::Euler(c.made.x, c.made.y, c.made.z);
        engine::Gyroscope::SetReadings(readings);
        const engine::Vector3 read = engine::Gyroscope::attitudeEulerAngles();
        EXPECT_NEAR(read.x, c.read.x, 0.01f) << c.made.ToString();
        EXPECT_NEAR(read.y, c.read.y, 0.01f) << c.made.ToString();
        EXPECT_NEAR(read.z, c.read.z, 0.01f) << c.made.ToString();
        for (float angle : {read.x, read.y, read.z}) {
            // A comparison with zero would let -0.0f through, since it equals 0; only the sign bit
            // tells them apart.
            EXPECT_FALSE(std::signbit(angle)) << c.made.ToString(); // no "-0.00" on the page
            EXPECT_LT(angle, 360);
        }
    }
}

TEST_F(InputInfoTest, ResetPutsSensorsAndFactsBackToNeutral) {
    engine::InputFacts facts;
    facts.inputString = "x";
    engine::InputInfo::SetFacts(facts);
    engine::Gyroscope::SetEnabled(true);
    engine::Compass::SetEnabled(true);
    engine::LocationService::SetEnabledByUser(true);
    engine::LocationService::Start();
    engine::InputInfo::Reset();
    EXPECT_TRUE(engine::InputInfo::facts().inputString.empty());
    EXPECT_FALSE(engine::Gyroscope::enabled());
    EXPECT_FALSE(engine::Compass::enabled());
    EXPECT_EQ(engine::LocationService::status(), engine::LocationServiceStatus::Stopped);
}

} // namespace
