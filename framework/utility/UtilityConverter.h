#pragma once
// Fixed-width values and texts to and from byte arrays, and pixel / inch / centimetre conversions by
// the screen's dots per inch. Values are stored least significant byte first (the machine's order on
// every target). Keeps no state but ScreenDpi.

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav::Utility::Converter {

// Text encodings; UTF8 (without a byte-order mark) is the default wherever one is left out.
enum class Encoding : uint8_t {
    UTF8,
    ASCII,            // code points above 127 become '?'
    Unicode,          // UTF-16 little-endian
    BigEndianUnicode, // UTF-16 big-endian
};

inline constexpr float InchesToCentimeters = 2.54f;
inline constexpr float CentimetersToInches = 0.39370078f;

// True when the machine stores the least significant byte first.
constexpr bool IsLittleEndian() { return std::endian::native == std::endian::little; }

// Dots per inch of the screen; 0 until the root component sets it.
float ScreenDpi();
void SetScreenDpi(float dpi);

// Unit conversions (single precision); each raises VovavAzuravException "You must set screen DPI first."
// while ScreenDpi is 0 or less.
float GetCentimetersFromPixels(float pixels);
float GetPixelsFromCentimeters(float centimeters);
float GetInchesFromPixels(float pixels);
float GetPixelsFromInches(float inches);

// ---- Fixed-width values --------------------------------------------------------------------------

// bool (1 byte), char16_t and 16/32/64-bit integers, float and double (their IEEE 754 bits).
template <class T>
concept FixedWidthValue = std::same_as<T, bool> || std::same_as<T, char16_t> || std::same_as<T, float> ||
    std::same_as<T, double> ||
    (std::is_integral_v<T> && !std::same_as<T, char> && !std::same_as<T, signed char> &&
     !std::same_as<T, unsigned char> && !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
     !std::same_as<T, char32_t> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));

namespace detail {

template <class T> auto ToBits(T value) {
    if constexpr (std::same_as<T, bool>) {
        return static_cast<uint8_t>(value ? 1 : 0);
    } else if constexpr (sizeof(T) == 2) {
        return std::bit_cast<uint16_t>(value);
    } else if constexpr (sizeof(T) == 4) {
        return std::bit_cast<uint32_t>(value);
    } else {
        return std::bit_cast<uint64_t>(value);
    }
}

template <class Bits> void StoreLittleEndian(Bits bits, uint8_t* out) {
    constexpr int bitsPerByte = 8;
    for (std::size_t i = 0; i < sizeof(Bits); ++i)
        out[i] = static_cast<uint8_t>(bits >> (i * bitsPerByte));
}

template <class Bits> Bits LoadLittleEndian(const uint8_t* in) {
    constexpr int bitsPerByte = 8;
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(Bits); ++i)
        bits |= static_cast<Bits>(static_cast<Bits>(in[i]) << (i * bitsPerByte));
    return bits;
}

template <class T> T ReadFixed(std::span<const uint8_t> value, int startIndex) {
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) >= value.size() ||
        value.size() - static_cast<std::size_t>(startIndex) < sizeof(T)) {
        throw std::out_of_range("Start index " + std::to_string(startIndex) + " leaves fewer than " +
                                std::to_string(sizeof(T)) + " bytes in an array of " + std::to_string(value.size()) +
                                " bytes.");
    }
    const uint8_t* at = value.data() + startIndex;
    if constexpr (std::same_as<T, bool>) {
        return *at != 0;
    } else {
        using Bits = decltype(ToBits(T{}));
        return std::bit_cast<T>(LoadLittleEndian<Bits>(at));
    }
}

} // namespace detail

// A new array of exactly the value's width.
template <FixedWidthValue T> std::vector<uint8_t> GetBytes(T value) {
    const auto bits = detail::ToBits(value);
    std::vector<uint8_t> bytes(sizeof(bits));
    detail::StoreLittleEndian(bits, bytes.data());
    return bytes;
}

// Stores the value's bytes at `startIndex` of `buffer`, changing no other byte. A null buffer raises
// VovavAzuravException "Buffer is invalid."; a negative start or too little room "Start index is invalid.".
template <FixedWidthValue T> void GetBytes(T value, std::vector<uint8_t>* buffer, int startIndex = 0) {
    if (buffer == nullptr) throw VovavAzuravException("Buffer is invalid.");
    const auto bits = detail::ToBits(value);
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) + sizeof(bits) > buffer->size())
        throw VovavAzuravException("Start index is invalid.");
    detail::StoreLittleEndian(bits, buffer->data() + startIndex);
}

// Read forms: the value stored at `startIndex`; a start outside the array or fewer bytes than the
// width raise std::out_of_range.
inline bool GetBoolean(std::span<const uint8_t> value, int startIndex = 0) { // any nonzero byte is true
    return detail::ReadFixed<bool>(value, startIndex);
}
inline char16_t GetChar(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<char16_t>(value, startIndex);
}
inline int16_t GetInt16(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<int16_t>(value, startIndex);
}
inline uint16_t GetUInt16(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<uint16_t>(value, startIndex);
}
inline int32_t GetInt32(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<int32_t>(value, startIndex);
}
inline uint32_t GetUInt32(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<uint32_t>(value, startIndex);
}
inline int64_t GetInt64(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<int64_t>(value, startIndex);
}
inline uint64_t GetUInt64(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<uint64_t>(value, startIndex);
}
inline float GetSingle(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<float>(value, startIndex);
}
inline double GetDouble(std::span<const uint8_t> value, int startIndex = 0) {
    return detail::ReadFixed<double>(value, startIndex);
}

// ---- Texts ---------------------------------------------------------------------------------------

// A text that may be absent: nullptr, a null `const char*` or a null `const std::string*`.
class NullableText {
public:
    NullableText(std::nullptr_t) {}
    NullableText(const char* text) : m_present(text != nullptr), m_text(text != nullptr ? text : "") {}
    NullableText(const std::string& text) : m_present(true), m_text(text) {}
    NullableText(std::string_view text) : m_present(true), m_text(text) {}
    NullableText(const std::string* text) : m_present(text != nullptr), m_text(text != nullptr ? *text : "") {}

    bool IsAbsent() const { return !m_present; }
    std::string_view View() const { return m_text; }

private:
    bool m_present = false;
    std::string_view m_text;
};

// The encoded text. An absent text raises VovavAzuravException "Value is invalid.", then an absent
// encoding "Encoding is invalid.".
std::vector<uint8_t> GetBytes(NullableText value, std::optional<Encoding> encoding = Encoding::UTF8);
// Encodes the whole text into `buffer` from `startIndex`; returns the number of bytes written. Checks
// as above, then a null buffer raises std::invalid_argument and a start or room outside the buffer
// std::out_of_range.
int GetBytes(NullableText value, std::vector<uint8_t>* buffer, int startIndex = 0);
int GetBytes(NullableText value, std::optional<Encoding> encoding, std::vector<uint8_t>* buffer, int startIndex = 0);

// The decoded text of the whole array (invalid sequences become U+FFFD). A null array raises
// VovavAzuravException "Value is invalid.", then an absent encoding "Encoding is invalid.".
std::string GetString(const std::vector<uint8_t>* value, std::optional<Encoding> encoding = Encoding::UTF8);
std::string GetString(std::span<const uint8_t> value, std::optional<Encoding> encoding = Encoding::UTF8);
// The decoded text of `length` bytes from `startIndex`; a range outside the array raises std::out_of_range.
std::string GetString(const std::vector<uint8_t>* value, int startIndex, int length,
                      std::optional<Encoding> encoding = Encoding::UTF8);
std::string GetString(std::span<const uint8_t> value, int startIndex, int length,
                      std::optional<Encoding> encoding = Encoding::UTF8);

} // namespace VovavAzurav::Utility::Converter
