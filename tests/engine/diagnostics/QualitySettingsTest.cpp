/*
 * Checks the list of quality levels, the selected index and the flag recorded with the last
 * change. The current values follow from the index into the list, so replacing the list also
 * affects the selection. All of it is static and is reset after each test.
 */
#include "engine/diagnostics/QualitySettings.h"

#include <gtest/gtest.h>

namespace {

using engine::QualitySettings;

class QualitySettingsTest : public ::testing::Test {
protected:
    void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(QualitySettingsTest, StartsOnTheLastOfTheUsualLevels) {
    EXPECT_EQ(QualitySettings::names(),
              (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(QualitySettings::current().name, "Ultra");
}

TEST_F(QualitySettingsTest, ChangingTheLevelSwitchesItsValuesAndRecordsHowItWasApplied) {
    QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::current().name, "Very Low");
    EXPECT_EQ(QualitySettings::current().shadows, engine::ShadowQuality::Disable);
    EXPECT_FALSE(QualitySettings::lastApplyExpensiveChanges());
    // Leaving out the second argument counts as true, which the flag shows below.
    QualitySettings::SetQualityLevel(3);
    EXPECT_EQ(QualitySettings::current().antiAliasing, 2);
    EXPECT_TRUE(QualitySettings::lastApplyExpensiveChanges());

    // Valid indices are 0 to 5, so these lie just outside on either side. The calls pass false
    // while the recorded flag is true, so a refused call that still stored its flag would be
    // noticed.
    for (int outside : {-1, 6}) {
        QualitySettings::SetQualityLevel(outside, false);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << outside;
        EXPECT_TRUE(QualitySettings::lastApplyExpensiveChanges()) << outside;
    }
}

TEST_F(QualitySettingsTest, AnEmptyLevelListIsRefused) {
    QualitySettings::SetLevels({});
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    engine::QualityLevel only;
    only.name = "Only";
    QualitySettings::SetLevels({only});
    // The selection was 5, which a list of one cannot hold, so it must come back into range at 0.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::current().name, "Only");
}

} // namespace
