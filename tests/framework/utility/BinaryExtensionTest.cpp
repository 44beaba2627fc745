/*
 * Checks the binary helpers against exact bytes: variable-length integers that carry seven bits
 * per byte, and short strings XORed with a key behind a one-byte length. Writing goes through a
 * writer over a memory stream whose contents are compared, and reading starts from a fresh stream
 * built from the expected bytes, so each direction is checked without relying on the other. The
 * error tests also look at the stream afterwards, because where a failed read stops and whether a
 * failed write left output are part of the behaviour.
 */
#include "framework/utility/BinaryExtension.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace {

using namespace VovavAzurav;
using Bytes = std::vector<uint8_t>;

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs the callback on a writer over an empty stream and returns what reached it. The text is
// copied out byte by byte, so zero bytes survive.
Bytes Written(const auto& write) {
    std::ostringstream out;
    BinaryWriter writer(out);
    write(writer);
    const std::string text = out.str();
    return Bytes(text.begin(), text.end());
}

TEST(BinaryExtension, SevenBitIntegersTable) {
    struct Case {
        int64_t value;
        Bytes bytes32; // empty when the value does not fit 32 bits
        Bytes bytes64;
    };
    // Seven bits go into each byte, lowest group first, and the top bit says that more follow. For
    // 300 the low group is 0x2C, stored as 0xAC, and the rest is 2, since 44 + 2 * 128 = 300.
    // Negative values are encoded as unsigned bit patterns: -1 takes five bytes in 32 bits (four
    // groups of 7, then 4 bits) and ten in 64 bits (nine groups, then 1 bit).
    const Case cases[] = {
        {0, {0x00}, {0x00}},
        {127, {0x7F}, {0x7F}},
        {128, {0x80, 0x01}, {0x80, 0x01}},
        {300, {0xAC, 0x02}, {0xAC, 0x02}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {std::numeric_limits<int32_t>::min(),
         {0x80, 0x80, 0x80, 0x80, 0x08},
         {0x80, 0x80, 0x80, 0x80, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {int64_t{1} << 40, {}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x20}},
    };
    for (const auto& c : cases) {
        if (!c.bytes32.empty()) {
            const auto value = static_cast<int32_t>(c.value);
            EXPECT_EQ(Written([&](BinaryWriter& w) { BinaryExtension::Write7BitEncodedInt32(w, value); }), c.bytes32)
                << c.value;
            std::istringstream in(AsText(c.bytes32));
            BinaryReader reader(in);
            EXPECT_EQ(BinaryExtension::Read7BitEncodedInt32(reader), value) << c.value;
            // The first reader has used up its stream, so the unsigned read needs a new one over
            // the same bytes.
            std::istringstream unsignedIn(AsText(c.bytes32));
            BinaryReader unsignedReader(unsignedIn);
            EXPECT_EQ(BinaryExtension::Read7BitEncodedUInt32(unsignedReader), static_cast<uint32_t>(value));
        }
        EXPECT_EQ(Written([&](BinaryWriter& w) { BinaryExtension::Write7BitEncodedInt64(w, c.value); }), c.bytes64)
            << c.value;
        std::istringstream in(AsText(c.bytes64));
        BinaryReader reader(in);
        EXPECT_EQ(BinaryExtension::Read7BitEncodedInt64(reader), c.value) << c.value;
    }
    EXPECT_EQ(Written([](BinaryWriter& w) { BinaryExtension::Write7BitEncodedUInt64(w, ~uint64_t{0}); }).size(), 10u);
}

TEST(BinaryExtension, DroppedHighBitsOfTheLastByteAreIgnored) {
    // Four bytes supply bits 0 to 27, so only the low four bits of the fifth fit. 0x7F carries
    // three more set bits, and they are dropped instead of making the value invalid. The explicit
    // length keeps the byte count exact.
    std::istringstream in(std::string("\xFF\xFF\xFF\xFF\x7F", 5));
    BinaryReader reader(in);
    EXPECT_EQ(BinaryExtension::Read7BitEncodedInt32(reader), -1);
}

TEST(BinaryExtension, OverlongIntegersAreInvalidAfterTheirLastByte) {
    struct Case {
        const char* name;
        std::string bytes;
        bool wide;
        std::size_t consumed;
    };
    // The extra 0x01 would end the integer if a sixth or eleventh byte were read. The reader must
    // give up before it, which leaves the stream just after the longest allowed encoding.
    const Case cases[] = {
        {"32-bit", std::string(5, '\x80') + "\x01", false, 5},
        {"64-bit", std::string(10, '\x80') + "\x01", true, 10},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        BinaryReader reader(in);
        try {
            if (c.wide)
                BinaryExtension::Read7BitEncodedInt64(reader);
            else
                BinaryExtension::Read7BitEncodedInt32(reader);
            ADD_FAILURE() << c.name << " read";
        } catch (const VovavAzuravException& e) {
            EXPECT_STREQ(e.what(), "7 bit encoded int is invalid.") << c.name;
        }
        EXPECT_EQ(static_cast<std::size_t>(in.tellg()), c.consumed) << c.name;
    }
}

TEST(BinaryExtension, ShortStreamEndsTheIntegerWithoutReadingFurther) {
    // Both bytes announce a successor, so the data ends in mid-integer. That is reported as end of
    // stream, not as an invalid integer.
    std::istringstream in(std::string("\x80\x80", 2));
    BinaryReader reader(in);
    EXPECT_THROW(BinaryExtension::Read7BitEncodedInt32(reader), EndOfStreamException);
    std::istringstream exact(std::string("\xAC\x02\x07", 3));
    BinaryReader exactReader(exact);
    EXPECT_EQ(BinaryExtension::Read7BitEncodedInt32(exactReader), 300);
    // The 0x07 after the two bytes of 300 must still be there, which shows that decoding does not
    // read ahead.
    EXPECT_EQ(exactReader.ReadByte(), 7);
}

TEST(BinaryExtension, EncryptedStringsRoundTrip) {
    const Bytes key = {0x5A, 0xA5, 0x0F};
    // The limit counts UTF-8 bytes: 127 two-byte letters and one "x" make 255, the most a one-byte
    // length can hold.
    std::string nonAscii255;
    for (int i = 0; i < 127; ++i)
        nonAscii255 += "é";
    nonAscii255 += "x";
    const std::string texts[] = {"a", "héllo 世界", std::string(255, 'x'), nonAscii255};
    for (const auto& valid : texts) {
        const Bytes bytes = Written([&](BinaryWriter& w) { BinaryExtension::WriteEncryptedString(w, valid, key); });
        ASSERT_EQ(bytes.size(), valid.size() + 1);
        EXPECT_EQ(bytes[0], valid.size());
        EXPECT_EQ(bytes[1], static_cast<uint8_t>(valid[0] ^ key[0])) << "the key starts at the text's first byte";
        std::istringstream in(AsText(bytes));
        BinaryReader reader(in);
        const auto read = BinaryExtension::ReadEncryptedString(reader, key);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, valid);
    }
}

TEST(BinaryExtension, EmptyAndAbsentTextsAreOneZeroByte) {
    const Bytes key = {1};
    EXPECT_EQ(Written([&](BinaryWriter& w) { BinaryExtension::WriteEncryptedString(w, "", key); }), (Bytes{0}));
    EXPECT_EQ(Written([&](BinaryWriter& w) { BinaryExtension::WriteEncryptedString(w, std::nullopt, nullptr); }),
              (Bytes{0}));
    std::istringstream in(std::string(1, '\0'));
    BinaryReader reader(in);
    // A zero length reads back as no value, so an empty text and an absent one can't be told apart
    // after a round trip.
    EXPECT_FALSE(BinaryExtension::ReadEncryptedString(reader, key).has_value());
}

TEST(BinaryExtension, LongTextsAndBadKeysWriteNothing) {
    const Bytes key = {1};
    const Bytes emptyKey;
    std::string tooLong; // 128 characters, 256 bytes
    for (int i = 0; i < 128; ++i)
        tooLong += "é";
    std::ostringstream out;
    BinaryWriter writer(out);
    try {
        BinaryExtension::WriteEncryptedString(writer, tooLong, key);
        FAIL() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_EQ(std::string(e.what()), "String '" + tooLong + "' is too long.");
    }
    EXPECT_THROW(BinaryExtension::WriteEncryptedString(writer, "abc", nullptr), VovavAzuravException);
    EXPECT_THROW(BinaryExtension::WriteEncryptedString(writer, "abc", emptyKey), VovavAzuravException);
    // One stream serves all three refused writes. It stays empty only if the length and key checks
    // come before the length byte is written.
    EXPECT_EQ(out.str(), "");

    // The length byte announces two bytes and both are present, so the missing key is the only
    // reason for this read to fail.
    std::istringstream in(std::string("\x02xy", 3));
    BinaryReader reader(in);
    try {
        BinaryExtension::ReadEncryptedString(reader, nullptr);
        FAIL() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Code is invalid.");
    }
}

} // namespace
