/*
 * Exercises the copies between plain structs and byte vectors, which pass through one cached
 * buffer that stays allocated after a call. Because that buffer carries its size and old contents
 * from one call to the next, the fixture frees it before and after each test. The tests follow the
 * buffer's growth, a round trip at an offset, sizes below and above the record, and which bad
 * argument is reported first.
 */
#include "framework/utility/UtilityMarshal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

namespace Marshal = VovavAzurav::Utility::Marshal;
using VovavAzurav::VovavAzuravException;

// With 8-byte alignment for double, id lies at 0, value at 8 and tag at 16, so the record takes 24
// bytes including padding. Its first 4 bytes are id alone, which the partial copy relies on.
struct Sample {
    int32_t id;
    double value;
    char tag[4];
};

// Bigger than Sample plus the 8 padding bytes tested below, so filling the buffer from it leaves
// old bytes under the whole range those tests read.
struct Wide {
    uint8_t bytes[64];
};

class UtilityMarshal : public ::testing::Test {
protected:
    void SetUp() override { Marshal::FreeCachedHGlobal(); }
    void TearDown() override { Marshal::FreeCachedHGlobal(); }

    // Gives back the message so a test can compare it as a value. A call that returns normally
    // yields "no exception", which matches none of the expected messages and so fails the
    // comparison. Other exception types pass through.
    template <class F> static std::string Raised(F call) {
        try {
            call();
        } catch (const VovavAzuravException& e) {
            return e.what();
        }
        return "no exception";
    }

    // Leaves the cached buffer full of 0xFF, as an earlier large copy would.
    static void DirtyTheBuffer() {
        Wide wide;
        std::memset(wide.bytes, 0xFF, sizeof(wide.bytes));
        Marshal::StructureToBytes(wide);
    }

    static Sample MakeSample() {
        Sample s{};
        s.id = -7;
        s.value = 2.5;
        // Four bytes include the terminator, so tag can be compared as a C string later.
        std::memcpy(s.tag, "abc", 4);
        return s;
    }
};

TEST_F(UtilityMarshal, TheBufferGrowsInBlocksAndNeverShrinks) {
    struct Step {
        int32_t ensure;
        int32_t size;
    };
    // The order matters, as a step starts from the size left by the one before it. A request of 1
    // rounds up to 4096, 4096 fits exactly, 4097 needs a second block, and the smaller 100 and 0
    // leave 8192 in place.
    const Step steps[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {100, 8192}, {0, 8192}};
    for (const Step& s : steps) {
        Marshal::EnsureCachedHGlobalSize(s.ensure);
        EXPECT_EQ(Marshal::CachedHGlobalSize(), s.size) << s.ensure;
    }
    Marshal::FreeCachedHGlobal();
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 0);
    // With nothing allocated, a request for 0 bytes is already met, so no block is made.
    Marshal::EnsureCachedHGlobalSize(0);
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 0);
}

TEST_F(UtilityMarshal, SizesThatCanNotBeRoundedRaise) {
    // The largest int32_t would overflow if it were rounded up to a block in 32 bits, so the range
    // test has to come before the rounding.
    for (int32_t size : {-1, Marshal::MaxCachedHGlobalSize + 1, std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(Raised([size] { Marshal::EnsureCachedHGlobalSize(size); }), "Ensure size is invalid.") << size;
    }
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 0);
}

TEST_F(UtilityMarshal, ARecordMakesARoundTripAtAnyOffset) {
    const Sample sample = MakeSample();
    const std::vector<uint8_t> bytes = Marshal::StructureToBytes(sample);
    ASSERT_EQ(bytes.size(), sizeof(Sample));
    EXPECT_EQ(std::memcmp(bytes.data(), &sample, sizeof(Sample)), 0);

    // Five extra bytes at the front let the record end exactly at the end of the vector, and byte
    // 4 shows whether the write began too early. Offset 5 also puts the double at byte 13, where
    // it is unaligned.
    std::vector<uint8_t> framed(sizeof(Sample) + 5, 0xAA);
    Marshal::StructureToBytes(sample, framed, 5);
    EXPECT_EQ(framed[4], 0xAA);
    const Sample back = Marshal::BytesToStructure<Sample>(framed, 5);
    EXPECT_EQ(back.id, sample.id);
    EXPECT_EQ(back.value, sample.value);
    EXPECT_STREQ(back.tag, "abc");
    EXPECT_EQ(Marshal::CachedHGlobalSize(), Marshal::BlockSize);
}

TEST_F(UtilityMarshal, ASizeBelowTheRecordCopiesOnlyThatManyBytes) {
    const Sample sample = MakeSample();
    EXPECT_TRUE(Marshal::StructureToBytes(sample, 0).empty()); // no buffer overrun on a first copy of size 0
    const std::vector<uint8_t> head = Marshal::StructureToBytes(sample, 4);
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(std::memcmp(head.data(), &sample.id, 4), 0);

    // A fresh buffer might happen to hold zeros and hide a missing clear. With 0xFF in it, stale
    // bytes would show up in value and tag.
    DirtyTheBuffer();
    const Sample partial = Marshal::BytesToStructure<Sample>(4, head);
    EXPECT_EQ(partial.id, sample.id);
    EXPECT_EQ(partial.value, 0.0); // the rest of the record is zero, not left-over bytes
    EXPECT_EQ(partial.tag[0], 0);
}

TEST_F(UtilityMarshal, ASizeAboveTheRecordPadsWithZeros) {
    DirtyTheBuffer();
    // With a 24-byte record this asks for 32 bytes, so the last 8 come from buffer space that was
    // just filled with 0xFF.
    const int32_t size = sizeof(Sample) + 8;
    const std::vector<uint8_t> bytes = Marshal::StructureToBytes(MakeSample(), size);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(size));
    for (size_t i = sizeof(Sample); i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(UtilityMarshal, ArgumentsAreTestedInOrder) {
    const Sample s = MakeSample();
    std::vector<uint8_t> small(sizeof(Sample) - 1);
    std::vector<uint8_t> exact(sizeof(Sample));
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Added in 32 bits, start and size would wrap to -2 and pass a comparison with the vector's
    // length.
    const int32_t big = std::numeric_limits<int32_t>::max();
    // Rows with several bad arguments fix the order of the tests: the first has a bad size, a bad
    // start and a short vector, and must report the size.
    const Case cases[] = {
        {[&] { Marshal::StructureToBytes(s, -1, small, -1); }, "Structure size is invalid."},
        {[&] { Marshal::StructureToBytes(s, -1); }, "Structure size is invalid."},
        {[&] { Marshal::StructureToBytes(s, exact, -1); }, "Start index is invalid."},
        {[&] { Marshal::StructureToBytes(s, small); }, "Result length is not enough."},
        {[&] { Marshal::StructureToBytes(s, exact, 1); }, "Result length is not enough."},
        {[&] { Marshal::StructureToBytes(s, big, exact, big); }, "Result length is not enough."}, // no wrap-around
        {[&] { Marshal::BytesToStructure<Sample>(-1, small, -1); }, "Structure size is invalid."},
        {[&] { Marshal::BytesToStructure<Sample>(exact, -1); }, "Start index is invalid."},
        {[&] { Marshal::BytesToStructure<Sample>(small); }, "Buffer length is not enough."},
        {[&] { Marshal::BytesToStructure<Sample>(big, exact, big); }, "Buffer length is not enough."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised(c.call), c.message);
}

TEST_F(UtilityMarshal, ACopyAfterFreeAllocatesAgain) {
    Marshal::StructureToBytes(MakeSample());
    Marshal::FreeCachedHGlobal();
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 0);
    // Both directions run after the free, so neither may still use the released buffer.
    EXPECT_EQ(Marshal::BytesToStructure<Sample>(Marshal::StructureToBytes(MakeSample())).id, -7);
    EXPECT_EQ(Marshal::CachedHGlobalSize(), Marshal::BlockSize);
}

} // namespace
