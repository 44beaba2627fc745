#include "framework/utility/UtilityEncryption.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace {

using namespace VovavAzurav;
namespace Encryption = Utility::Encryption;
using Bytes = std::vector<uint8_t>;

Bytes Sequence(std::size_t length) {
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

void ExpectMessage(const auto& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "expected " << message;
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(UtilityEncryption, KeyIsAlignedWithTheArraysOwnPositions) {
    const Bytes key = {0x10, 0x20, 0x40};
    Bytes bytes = Sequence(8);
    Encryption::GetSelfXorBytes(bytes, 2, 3, key);
    EXPECT_EQ(bytes, (Bytes{0, 1, 2 ^ 0x40, 3 ^ 0x10, 4 ^ 0x20, 5, 6, 7}));
    Encryption::GetSelfXorBytes(&bytes, 2, 3, &key);
    EXPECT_EQ(bytes, Sequence(8)) << "a second pass restores the bytes";
}

TEST(UtilityEncryption, RangeAndKeyChecks) {
    const Bytes key = {1};
    const Bytes emptyKey;
    Bytes four = Sequence(4);
    struct Case {
        int start;
        int length;
    };
    for (const Case& c : {Case{2, 3}, Case{-1, 1}, Case{0, -1}, Case{5, 0}}) {
        ExpectMessage([&] { Encryption::GetSelfXorBytes(&four, c.start, c.length, &key); },
                      "Start index or length is invalid.");
    }
    EXPECT_EQ(four, Sequence(4));
    ExpectMessage([&] { Encryption::GetSelfXorBytes(&four, nullptr); }, "Code is invalid.");
    ExpectMessage([&] { Encryption::GetSelfXorBytes(&four, &emptyKey); }, "Code length is invalid.");
    Encryption::GetSelfXorBytes(nullptr, nullptr); // absent bytes: nothing happens, not even the key check
    EXPECT_FALSE(Encryption::GetXorBytes(nullptr, nullptr).has_value());
    EXPECT_FALSE(Encryption::GetQuickXorBytes(nullptr, &key).has_value());
}

TEST(UtilityEncryption, CopyingFormsLeaveTheInputAlone) {
    const Bytes key = {0xAA, 0x55};
    const Bytes input = Sequence(300);
    const auto quick = Encryption::GetQuickXorBytes(&input, &key);
    ASSERT_TRUE(quick.has_value());
    ASSERT_EQ(quick->size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        const uint8_t expected = i < 220 ? static_cast<uint8_t>(input[i] ^ key[i % 2]) : input[i];
        ASSERT_EQ((*quick)[i], expected) << i;
    }
    EXPECT_EQ(input, Sequence(300));
    EXPECT_EQ(Encryption::GetXorBytes(input, key), Encryption::GetXorBytes(input, 0, 300, key));

    const Bytes short100 = Sequence(100);
    ExpectMessage([&] { Encryption::GetQuickXorBytes(&short100, &key); }, "Start index or length is invalid.");
    Bytes inPlace = Sequence(230);
    Encryption::GetQuickSelfXorBytes(&inPlace, &key);
    EXPECT_EQ(inPlace[219], static_cast<uint8_t>(219 ^ key[1]));
    EXPECT_EQ(inPlace[220], 220);
}

} // namespace
