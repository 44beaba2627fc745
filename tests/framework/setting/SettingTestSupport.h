#pragma once
// Byte fixtures for the settings file tests.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace setting_test {

// "42 52 53 00" -> the four bytes; white space between bytes is ignored.
inline std::string Hex(std::string_view hex) {
    std::string bytes;
    std::string digits;
    for (char c : hex) {
        if (c == ' ' || c == '\n') continue;
        digits += c;
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}

// The bytes of `text` as space-separated upper-case hex.
inline std::string ToHex(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        if (!hex.empty()) hex += ' ';
        hex += Digits[c >> 4];
        hex += Digits[c & 0xF];
    }
    return hex;
}

// `text` as the hex of its bytes, for building fixtures from readable keys.
inline std::string HexOf(std::string_view text) { return ToHex(text); }

} // namespace setting_test
