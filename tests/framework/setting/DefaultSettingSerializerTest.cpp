/*
 * Pins down the byte layout of the settings file and how reading reacts to damage. Write sends a
 * DefaultSetting through a serializer into a string, and Read feeds such a string, or one spelled
 * in hex, back into another store. The layout is the letters BRS, a version byte, a pair count,
 * then key and value strings, each behind its length. Refusal of the header or version leaves the
 * target store alone, while later damage leaves it cleared and partly filled.
 */
#include "framework/setting/DefaultSettingSerializer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "framework/base/VovavAzuravException.h"
#include "tests/framework/setting/SettingTestSupport.h"

namespace {

using namespace VovavAzurav;
using setting_test::Hex;
using setting_test::HexOf;
using setting_test::ToHex;

std::string Write(DefaultSetting& setting) {
    DefaultSettingSerializer serializer;
    // A new serializer is made on each call, so its callbacks are registered before Serialize is
    // asked to use them.
    DefaultSettingSerializer::RegisterCallbacks(serializer, setting);
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(serializer.Serialize(out, setting));
    return out.str();
}

void Read(const std::string& bytes, DefaultSetting& setting) {
    DefaultSettingSerializer::ReadFile(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), setting);
}

TEST(DefaultSettingSerializer, WritesTheExactBytesOfTheFile) {
    DefaultSetting empty;
    EXPECT_EQ(ToHex(Write(empty)), "42 52 53 00 00");

    DefaultSetting one;
    one.SetString("Debugger.Icon.X", "10");
    EXPECT_EQ(ToHex(Write(one)), "42 52 53 00 01 0F " + HexOf("Debugger.Icon.X") + " 02 31 30");
    // 24 is 4 bytes of header and version, 1 of count, 1 + 15 for the key and 1 + 2 for the value.
    EXPECT_EQ(Write(one).size(), 24u);

    // Ordinal order: upper case before lower case.
    DefaultSetting three;
    three.SetString("b", "");
    three.SetBool("B", true);
    three.SetInt("a", -5);
    EXPECT_EQ(ToHex(Write(three)), "42 52 53 00 03 01 42 01 31 01 61 02 2D 35 01 62 00");

    // A 200-byte key takes the two-byte length C8 01.
    DefaultSetting longKey;
    longKey.SetString(std::string(200, 'k'), "v");
    const std::string bytes = Write(longKey);
    EXPECT_EQ(ToHex(bytes.substr(4, 3)), "01 C8 01");
    // Lengths carry seven bits per byte, lowest first, with the high bit meaning more follows: 200
    // is 0x48 plus 1 * 128, hence C8 01. The value "v" adds one length byte and one character.
    EXPECT_EQ(bytes.size(), 5u + 2 + 200 + 2);
}

TEST(DefaultSettingSerializer, ReadsBackWhatItWrote) {
    DefaultSetting original;
    original.SetString("Debugger.Window.Scale", "1.5");
    // The explicit length 4 keeps the NUL and the x behind it; built from the bare literal the
    // string would end at the NUL.
    original.SetString("名前", std::string("v\n\0x", 4));
    original.SetString("empty", "");
    // Lengths 300 and 70000 need two and three length bytes, since two bytes reach only to 16383.
    original.SetString(std::string(300, 'z'), std::string(70000, 'v'));
    DefaultSetting read;
    read.SetString("stale", "gone");
    Read(Write(original), read);
    EXPECT_EQ(read.Settings(), original.Settings());
}

TEST(DefaultSettingSerializer, RefusesOtherHeadersAndVersionsWithoutTouchingTheStore) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    // A byte that is absent is reported as 255: in the short header it shows as U+00FF, whose
    // UTF-8 form is C3 BF, and in the last case as the version number.
    const Case cases[] = {
        {Hex("42 52 58 00 00"), "Header is invalid, need 'BRS', current 'BRX'."},
        {Hex("42 52"), "Header is invalid, need 'BRS', current 'BR\xC3\xBF'."},
        {Hex("42 52 53 01 00"), "Deserialize callback '1' is not exist."},
        {Hex("42 52 53"), "Deserialize callback '255' is not exist."},
    };
    for (const auto& c : cases) {
        DefaultSetting setting;
        setting.SetString("kept", "1");
        try {
            Read(c.bytes, setting);
            ADD_FAILURE() << "no error for " << ToHex(c.bytes);
        } catch (const VovavAzuravException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(setting.GetString("kept", ""), "1") << ToHex(c.bytes);
    }
}

// Damage after the header: the store keeps the pairs before it, and a length never turns into an
// allocation larger than the bytes that are there.
TEST(DefaultSettingSerializer, DamagedContentLeavesWhatWasReadBeforeIt) {
    const std::string head = "42 52 53 00 ";
    const std::string a = "01 61 01 31 "; // "a" = "1"
    struct Case {
        const char* name;
        std::string bytes;
        int keptPairs;
    };
    // FF FF FF FF 0F sets all 32 bits and so decodes to -1, while 07 as the last byte gives
    // 2147483647. A fifth byte that still has its high bit set is an error, because an int never
    // needs a sixth.
    const Case cases[] = {
        {"count ends early", head, 0},
        {"count never ends", head + "80 80 80 80 80 80", 0},
        {"negative count", head + "FF FF FF FF 0F", 0},
        {"fewer pairs than counted", head + "02 " + a, 1},
        {"value missing", head + "02 " + a + "01 62", 1},
        {"key longer than the file", head + "02 " + a + "FF FF FF FF 07 62", 1},
        {"value longer than the file", head + "02 " + a + "01 62 05 31 32", 1},
        {"negative length", head + "02 " + a + "FF FF FF FF 0F 62", 1},
        {"length never ends", head + "02 " + a + "FF FF FF FF FF 01", 1},
        {"duplicate key", head + "03 " + a + "01 62 00 " + a, 2},
    };
    for (const auto& c : cases) {
        DefaultSetting setting;
        setting.SetString("stale", "x");
        EXPECT_ANY_THROW(Read(Hex(c.bytes), setting)) << c.name;
        EXPECT_EQ(setting.Count(), c.keptPairs) << c.name;
        // The old content is gone even when the count itself can not be read.
        EXPECT_FALSE(setting.HasSetting("stale")) << c.name;
        if (c.keptPairs > 0) {
            EXPECT_EQ(setting.GetString("a", ""), "1") << c.name;
        }
    }
}

TEST(DefaultSettingSerializer, LengthBeyondTheBytesLeftIsNamedAsDamage) {
    DefaultSetting setting;
    try {
        Read(Hex("42 52 53 00 01 FF FF FF FF 07 61"), setting);
        ADD_FAILURE() << "no error";
    } catch (const VovavAzuravException& e) {
        EXPECT_EQ(std::string(e.what()), "String length '2147483647' is invalid, only 1 bytes left.");
    }
}

// A stream that can not tell its size still reads in bounded pieces.
TEST(DefaultSettingSerializer, ReadsStreamsOfUnknownSize) {
    // Seeking is not overridden, so the std::streambuf defaults report failure and the size stays
    // unknown. The get area points into m_bytes, which therefore has to be filled first and stay
    // unchanged.
    class Unseekable : public std::streambuf {
    public:
        explicit Unseekable(std::string bytes) : m_bytes(std::move(bytes)) {
            setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
        }

    private:
        std::string m_bytes;
    };
    DefaultSetting original;
    original.SetString("k", std::string(10000, 'v'));
    // Deserialize starts at the pair count, so the four bytes of header and version are cut off.
    Unseekable buffer(Write(original).substr(4));
    std::istream stream(&buffer);
    DefaultSetting read;
    read.Deserialize(stream);
    EXPECT_EQ(read.Settings(), original.Settings());

    Unseekable damaged(Hex("01 01 6B FF FF FF FF 07 76 76"));
    std::istream damagedStream(&damaged);
    EXPECT_ANY_THROW(read.Deserialize(damagedStream));
}

} // namespace
