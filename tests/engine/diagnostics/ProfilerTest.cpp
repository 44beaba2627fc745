/*
 * Checks the profiler's per-object sizes, the providers that can replace them, and the process
 * memory figures. Sizes are compared as differences from a plain object, which isolates the
 * payload of each kind. Providers and fixed figures are static overrides, so the fixture resets
 * the profiler after each test.
 */
#include "engine/diagnostics/Profiler.h"

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Object.h"

namespace {

using engine::Profiler;

class ProfilerTest : public ::testing::Test {
protected:
    void TearDown() override { Profiler::Reset(); }
};

TEST_F(ProfilerTest, ObjectSizesCountWhatEachKindHolds) {
    const engine::Object plain("plain");
    const int64_t base = Profiler::GetRuntimeMemorySizeLong(plain);
    EXPECT_GT(base, 0);

    // Same name length: the difference is the kind's payload alone.
    const engine::Texture2D texture("plain", 64, 32);
    // Four bytes per pixel: 64 * 32 * 4 = 8192.
    EXPECT_EQ(Profiler::GetRuntimeMemorySizeLong(texture) - base, 64 * 32 * 4);
    const engine::AudioClip clip("plain", 2.0f, 1000, 2);
    // Two seconds at 1000 samples per second give 2000 samples per channel; two channels of 4
    // bytes each make 16000 bytes.
    EXPECT_EQ(Profiler::GetRuntimeMemorySizeLong(clip) - base, 2000 * 2 * 4);
    const engine::TextAsset text("plain", "héllo"); // bytes, not characters
    // The accented letter takes two bytes in UTF-8, so five characters count as six.
    EXPECT_EQ(Profiler::GetRuntimeMemorySizeLong(text) - base, 6);
    // A big texture does not overflow the 32-bit pixel count.
    const engine::Texture2D huge("plain", 65536, 65536);
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 unsigned bits. Making the first operand
    // int64_t keeps the expected product in 64 bits, at 17179869184.
    EXPECT_EQ(Profiler::GetRuntimeMemorySizeLong(huge) - base, int64_t{65536} * 65536 * 4);
}

TEST_F(ProfilerTest, AProviderForABaseTypeCoversItsSubclassesUntilRemoved) {
    const engine::Texture2D texture("t", 4, 4);
    const int64_t measured = Profiler::GetRuntimeMemorySizeLong(texture);
    Profiler::SetRuntimeMemorySizeProvider(engine::TypeOf<engine::Texture>(), [](const engine::Object&) { return 7; });
    // The provider's answer replaces the measured size entirely; it is not added to it.
    EXPECT_EQ(Profiler::GetRuntimeMemorySizeLong(texture), 7);
    EXPECT_NE(Profiler::GetRuntimeMemorySizeLong(engine::Object("o")), 7);
    Profiler::SetRuntimeMemorySizeProvider(engine::TypeOf<engine::Texture>(), nullptr);
    EXPECT_EQ(Profiler::GetRuntimeMemorySizeLong(texture), measured);
}

TEST_F(ProfilerTest, MemoryIsMeasuredUnlessATestFixedIt) {
    EXPECT_GT(Profiler::memory().usedHeapSize, 0); // the process's resident set
    engine::MemoryFigures fixed;
    fixed.totalAllocatedMemory = 1234;
    Profiler::SetMemory(fixed);
    EXPECT_EQ(Profiler::memory().totalAllocatedMemory, 1234);
    // Fixed figures replace the whole set, so a field left at its default reads 0 instead of
    // falling back to the measured value.
    EXPECT_EQ(Profiler::memory().usedHeapSize, 0);
    Profiler::SetMemory(std::nullopt);
    EXPECT_GT(Profiler::memory().usedHeapSize, 0);
}

} // namespace
