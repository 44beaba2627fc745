/*
 * Checks the facts detected about the host, the overrides that tests can put in their place, and
 * two helpers: one parses numbers from text, the other names enumerators. Detection results are
 * compared with the standard library or with loose bounds, because they depend on the machine.
 * There is no fixture here, so a test that sets facts must call Reset itself.
 */
#include "engine/diagnostics/SystemInfo.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/diagnostics/detail/ProcFiles.h"

namespace {

using engine::SystemInfo;

TEST(SystemInfoTest, DetectsThisMachine) {
    const engine::DeviceFacts facts = SystemInfo::DetectDevice();
    EXPECT_EQ(facts.processorCount, static_cast<int>(std::thread::hardware_concurrency()));
    EXPECT_GT(facts.systemMemorySize, 0);
    EXPECT_EQ(facts.operatingSystemFamily, engine::OperatingSystemFamily::Linux);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(facts.operatingSystem.rfind("Linux ", 0), 0u) << facts.operatingSystem;
    EXPECT_FALSE(facts.deviceName.empty());
    // A level is a fraction or "none reported".
    EXPECT_TRUE(facts.batteryLevel < 0 || (facts.batteryLevel >= 0 && facts.batteryLevel <= 1));
    EXPECT_EQ(SystemInfo::graphics().graphicsDeviceType, engine::GraphicsDeviceType::Null);
}

TEST(SystemInfoTest, SetFactsStayUntilReset) {
    engine::DeviceFacts facts;
    facts.deviceName = "Pixel";
    SystemInfo::SetDevice(facts);
    engine::GraphicsFacts graphics;
    graphics.graphicsShaderLevel = 45;
    SystemInfo::SetGraphics(graphics);
    EXPECT_EQ(SystemInfo::device().deviceName, "Pixel");
    EXPECT_EQ(SystemInfo::graphics().graphicsShaderLevel, 45);
    // Reset drops both overrides: the processor count is the machine's again and the shader level
    // returns to 0.
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::device().processorCount, static_cast<int>(std::thread::hardware_concurrency()));
    EXPECT_EQ(SystemInfo::graphics().graphicsShaderLevel, 0);
}

TEST(SystemInfoTest, ProcNumbersAreReadFromTheirLeadingDigits) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // Leading spaces are skipped and parsing stops at the first character that cannot continue the
    // integer, so "2400.000" gives 2400. Text without leading digits gives no value, and neither
    // does the last case, which exceeds the int64_t maximum of about 9.2e18 and is not clamped.
    const Case cases[] = {
        {"2400.000", 2400},
        {"  16384 kB", 16384},
        {"85", 85},
        {"-1", -1},
        {"kB", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::diagnostics_detail::ParseLong(c.text), c.value) << c.text;
}

TEST(SystemInfoTest, EnumerationNamesAreTheMembersAndNullOutside) {
    EXPECT_STREQ(engine::EnumName(engine::BatteryStatus::NotCharging), "NotCharging");
    EXPECT_STREQ(engine::EnumName(engine::OpenGLESVersion::OpenGLES31AEP), "OpenGLES31AEP");
    // No enumerator has the value 42, so callers must be ready for null before using the name as a
    // string.
    EXPECT_EQ(engine::EnumName(static_cast<engine::DeviceType>(42)), nullptr);
}

} // namespace
