/*
 * Tests conversion between values and bytes, between text and bytes in four encodings, and between
 * pixels and lengths. Expected bytes are written out literally, so a matching mistake in both
 * directions can't go unnoticed. Two kinds of failure are kept apart: the converter's own
 * exception, whose message is compared, and the standard exceptions for bad ranges and a missing
 * text buffer. The unit conversions depend on a global screen DPI, which their test saves and
 * restores.
 */
#include "framework/utility/UtilityConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VovavAzurav;
namespace Converter = Utility::Converter;
using Bytes = std::vector<uint8_t>;

// Passes only if the action throws the framework's exception with exactly this message. Any other
// exception type escapes and fails the test.
void ExpectMessage(const auto& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "expected " << message;
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(UtilityConverter, FixedWidthValuesAreStoredLeastSignificantByteFirst) {
    struct Case {
        const char* name;
        Bytes bytes;
        Bytes expected;
    };
    const Case cases[] = {
        {"int32", Converter::GetBytes(int32_t{0x01020304}), {0x04, 0x03, 0x02, 0x01}},
        {"true", Converter::GetBytes(true), {0x01}},
        {"false", Converter::GetBytes(false), {0x00}},
        {"float 1", Converter::GetBytes(1.0f), {0x00, 0x00, 0x80, 0x3F}},
        {"double 1", Converter::GetBytes(1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"char", Converter::GetBytes(u'A'), {0x41, 0x00}},
        {"int16 -2", Converter::GetBytes(int16_t{-2}), {0xFE, 0xFF}},
        {"uint64", Converter::GetBytes(uint64_t{0x0102030405060708}), {8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, c.expected) << c.name;
    EXPECT_TRUE(Converter::IsLittleEndian());
}

TEST(UtilityConverter, ReadFormsTakeTheSameBytesBack) {
    const Bytes bytes = {0x04, 0x03, 0x02, 0x01, 0x02};
    EXPECT_EQ(Converter::GetInt32(bytes), 0x01020304);
    // Reading at index 2 takes 0x02 and then 0x01, low byte first, which gives 0x0102.
    EXPECT_EQ(Converter::GetUInt16(bytes, 2), 0x0102);
    EXPECT_TRUE(Converter::GetBoolean(bytes, 4)) << "any nonzero byte is true";
    EXPECT_EQ(Converter::GetSingle(Converter::GetBytes(-2.25f)), -2.25f);
    EXPECT_EQ(Converter::GetDouble(Converter::GetBytes(1e300)), 1e300);
    EXPECT_EQ(Converter::GetInt64(Converter::GetBytes(int64_t{-5})), -5);
    EXPECT_EQ(Converter::GetChar(Converter::GetBytes(u'é')), u'é');
    // Four bytes from index 2 would end at index 6, but there are only five.
    EXPECT_THROW(Converter::GetInt32(bytes, 2), std::out_of_range);
    EXPECT_THROW(Converter::GetInt32(bytes, -1), std::out_of_range);
    EXPECT_THROW(Converter::GetBoolean(bytes, 5), std::out_of_range);
}

TEST(UtilityConverter, WritesIntoABufferOnlyWhereItFits) {
    Bytes buffer = {9, 9, 9, 9};
    // Four bytes from index 1 don't fit into a buffer of four. The check comes before the first
    // byte is stored, so the buffer still holds its nines.
    ExpectMessage([&] { Converter::GetBytes(int32_t{0x01020304}, &buffer, 1); }, "Start index is invalid.");
    ExpectMessage([&] { Converter::GetBytes(int32_t{1}, &buffer, -1); }, "Start index is invalid.");
    EXPECT_EQ(buffer, (Bytes{9, 9, 9, 9}));
    ExpectMessage([&] { Converter::GetBytes(int32_t{1}, nullptr); }, "Buffer is invalid.");
    Converter::GetBytes(int32_t{0x01020304}, &buffer);
    EXPECT_EQ(buffer, (Bytes{4, 3, 2, 1}));
    Converter::GetBytes(int16_t{0x0506}, &buffer, 2);
    // Only the last two bytes change: 0x0506 is stored as 6, 5 and the earlier 4, 3 stay.
    EXPECT_EQ(buffer, (Bytes{4, 3, 6, 5}));
}

TEST(UtilityConverter, TextsInEachEncoding) {
    const std::string text = "aé中😀";
    struct Case {
        Converter::Encoding encoding;
        Bytes expected;
        std::string decoded;
    };
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8. The emoji, U+1F600, lies beyond 16
    // bits and becomes the surrogate pair D83D DE00 in both UTF-16 forms. ASCII writes one
    // question mark for each character it can't hold, even the emoji, so this is the only encoding
    // here that doesn't restore the text.
    const Case cases[] = {
        {Converter::Encoding::UTF8, {0x61, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80}, text},
        {Converter::Encoding::ASCII, {0x61, '?', '?', '?'}, "a???"},
        {Converter::Encoding::Unicode, {0x61, 0x00, 0xE9, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}, text},
        {Converter::Encoding::BigEndianUnicode, {0x00, 0x61, 0x00, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00}, text},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Converter::GetBytes(text, c.encoding);
        EXPECT_EQ(bytes, c.expected) << static_cast<int>(c.encoding);
        EXPECT_EQ(Converter::GetString(bytes, c.encoding), c.decoded) << static_cast<int>(c.encoding);
    }
    EXPECT_EQ(Converter::GetBytes("é"), (Bytes{0xC3, 0xA9})) << "UTF-8 by default";
}

TEST(UtilityConverter, IllFormedBytesDecodeToReplacementCharacters) {
    // 0xFF can't occur in UTF-8 and 0xC3 lacks its second byte. Each becomes one replacement
    // character and the letters around them survive.
    EXPECT_EQ(Converter::GetString(Bytes{'a', 0xFF, 'b', 0xC3}), "a\uFFFDb\uFFFD");
    // These three bytes would spell the surrogate U+D800, which UTF-8 forbids, so each byte is
    // replaced separately.
    EXPECT_EQ(Converter::GetString(Bytes{0xED, 0xA0, 0x80}), "\uFFFD\uFFFD\uFFFD") << "no UTF-8 surrogates";
    // The first two bytes form a high surrogate without its partner and the third is half a code
    // unit, which makes two replacements.
    EXPECT_EQ(Converter::GetString(Bytes{0x00, 0xD8, 0x41}, Converter::Encoding::Unicode), "\uFFFD\uFFFD");
}

TEST(UtilityConverter, TextRangesAndBuffers) {
    const Bytes bytes = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(Converter::GetString(bytes, 1, 3), "ell");
    // A start equal to the length is allowed when nothing is to be read.
    EXPECT_EQ(Converter::GetString(&bytes, 5, 0), "");
    EXPECT_THROW(Converter::GetString(bytes, 3, 3), std::out_of_range);
    EXPECT_THROW(Converter::GetString(bytes, -1, 1), std::out_of_range);

    Bytes buffer(6, 0);
    // The result counts the bytes written, not the characters: "h" takes one and "é" two, at
    // indexes 2 to 4.
    EXPECT_EQ(Converter::GetBytes("hé", &buffer, 2), 3);
    EXPECT_EQ(buffer, (Bytes{0, 0, 'h', 0xC3, 0xA9, 0}));
    EXPECT_EQ(Converter::GetBytes("ab", Converter::Encoding::Unicode, &buffer), 4);
    // Three bytes from index 4 would need seven places, but the buffer has six.
    EXPECT_THROW(Converter::GetBytes("abc", &buffer, 4), std::out_of_range);
    EXPECT_EQ(buffer, (Bytes{'a', 0, 'b', 0, 0xA9, 0})) << "a refused write changes nothing";
    EXPECT_THROW(Converter::GetBytes("abc", nullptr), std::invalid_argument);
}

TEST(UtilityConverter, ValueIsCheckedBeforeEncoding) {
    const std::string* noText = nullptr;
    const Bytes* noBytes = nullptr;
    // Both arguments are bad here, so the message reveals which check runs first.
    ExpectMessage([&] { Converter::GetBytes(noText, std::nullopt); }, "Value is invalid.");
    ExpectMessage([&] { Converter::GetBytes(nullptr); }, "Value is invalid.");
    ExpectMessage([&] { Converter::GetString(noBytes, std::nullopt); }, "Value is invalid.");
    ExpectMessage([&] { Converter::GetBytes("x", std::nullopt); }, "Encoding is invalid.");
    ExpectMessage([&] { Converter::GetString(Bytes{1}, std::nullopt); }, "Encoding is invalid.");
    Bytes buffer(4);
    ExpectMessage([&] { Converter::GetBytes(noText, &buffer); }, "Value is invalid.");
}

TEST(UtilityConverter, UnitConversionsNeedTheScreenDpi) {
    // The DPI is shared by the whole process, so the old value is put back at the end for later
    // tests.
    const float saved = Converter::ScreenDpi();
    Converter::SetScreenDpi(0);
    ExpectMessage([] { Converter::GetCentimetersFromPixels(96); }, "You must set screen DPI first.");
    ExpectMessage([] { Converter::GetPixelsFromInches(1); }, "You must set screen DPI first.");
    Converter::SetScreenDpi(96);
    // At 96 DPI, 96 pixels are one inch, or 2.54 cm. The comparisons allow for float rounding.
    EXPECT_FLOAT_EQ(Converter::GetCentimetersFromPixels(96), 2.54f);
    EXPECT_FLOAT_EQ(Converter::GetPixelsFromCentimeters(2.54f), 96.0f);
    EXPECT_FLOAT_EQ(Converter::GetInchesFromPixels(48), 0.5f);
    EXPECT_FLOAT_EQ(Converter::GetPixelsFromInches(2), 192.0f);
    Converter::SetScreenDpi(saved);
}

} // namespace
