/*
 * Converts between UTF-8 text and encoded byte arrays, and between pixels and physical lengths.
 * Both text directions go through code points: Encode reads them with DecodeUtf8 and hands each
 * output byte to a callback, while Decode builds UTF-8 text from the chosen encoding. Malformed
 * input is replaced and never raises an error; bad arguments throw before any conversion starts.
 * The length conversions share one screen DPI value, which must be set to a positive number first.
 */
#include "framework/utility/UtilityConverter.h"

#include <atomic>

namespace VovavAzurav::Utility::Converter {

namespace {

// Relaxed order is enough, because no other data is published through this value.
std::atomic<float> s_screenDpi{0.0f};

// Loads the value once, so the number checked is the number returned even if another thread stores
// a new one in between.
float CheckedDpi() {
    const float dpi = s_screenDpi.load(std::memory_order_relaxed);
    if (dpi <= 0) throw VovavAzuravException("You must set screen DPI first.");
    return dpi;
}

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr char32_t AsciiReplacement = '?';
constexpr char32_t MaxAscii = 0x7F;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t FirstLowSurrogate = 0xDC00;
constexpr char32_t LastSurrogate = 0xDFFF;
constexpr char32_t FirstSupplementary = 0x10000;
// Each half of a surrogate pair carries 10 bits of the code point's offset from 0x10000.
constexpr int SurrogateShift = 10;
constexpr char32_t SurrogatePayloadMask = 0x3FF;

bool IsContinuation(uint8_t b, uint8_t low = 0x80, uint8_t high = 0xBF) { return b >= low && b <= high; }

// One code point from UTF-8 at `p` (n bytes left); `length` gets the bytes used. An ill-formed
// sequence gives U+FFFD and uses its longest valid prefix (at least one byte).
char32_t DecodeUtf8(const uint8_t* p, std::size_t n, std::size_t& length) {
    const uint8_t b0 = p[0];
    length = 1;
    if (b0 < 0x80) return b0;
    int needed = 0;
    uint8_t low = 0x80, high = 0xBF;
    char32_t code = 0;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms of
    // ASCII, so two-byte leads start at 0xC2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        needed = 1;
        code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        needed = 2;
        code = b0 & 0x0F;
        // A smaller second byte would encode a value below 0x800, which has a shorter form.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        needed = 3;
        code = b0 & 0x07;
        // Likewise, a second byte below 0x90 would give a value under 0x10000.
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return ReplacementCharacter;
    }
    // The narrowed bounds apply to the second byte only. `length` grows after a byte is accepted,
    // so a bad byte is left to start the next sequence: E2 82 41 gives U+FFFD with length 2, then
    // "A".
    for (int i = 1; i <= needed; ++i) {
        if (static_cast<std::size_t>(i) >= n || !IsContinuation(p[i], i == 1 ? low : 0x80, i == 1 ? high : 0xBF))
            return ReplacementCharacter;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (p[i] & 0x3F);
        length = static_cast<std::size_t>(i) + 1;
    }
    return code;
}

// Emits the shortest form, lead byte first: U+00E9 becomes C3 A9. The code is not checked here, so
// callers must pass a valid code point.
template <class Put> void PutUtf8(char32_t code, Put&& put) {
    if (code < 0x80) {
        put(static_cast<uint8_t>(code));
    } else if (code < 0x800) {
        put(static_cast<uint8_t>(0xC0 | (code >> 6)));
        put(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else if (code < FirstSupplementary) {
        put(static_cast<uint8_t>(0xE0 | (code >> 12)));
        put(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        put(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else {
        put(static_cast<uint8_t>(0xF0 | (code >> 18)));
        put(static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F)));
        put(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        put(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    }
}

template <class Put> void PutUtf16(char16_t unit, bool bigEndian, Put&& put) {
    constexpr int bitsPerByte = 8;
    const auto low = static_cast<uint8_t>(unit & 0xFF), high = static_cast<uint8_t>(unit >> bitsPerByte);
    if (bigEndian) {
        put(high);
        put(low);
    } else {
        put(low);
        put(high);
    }
}

// Encodes the UTF-8 text byte by byte through `put`.
template <class Put> void Encode(std::string_view text, Encoding encoding, Put&& put) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const std::size_t n = text.size();
    // DecodeUtf8 uses at least one byte, so the loop always advances.
    for (std::size_t i = 0; i < n;) {
        std::size_t length = 0;
        const char32_t code = DecodeUtf8(p + i, n - i, length);
        i += length;
        switch (encoding) {
        case Encoding::UTF8:
            // Re-encoded instead of copied, so malformed input comes out as the bytes of U+FFFD.
            PutUtf8(code, put);
            break;
        case Encoding::ASCII:
            // One "?" stands for a whole code point, not for each of its bytes; a malformed
            // sequence also ends up here as "?".
            put(static_cast<uint8_t>(code <= MaxAscii ? code : AsciiReplacement));
            break;
        case Encoding::Unicode:
        case Encoding::BigEndianUnicode: {
            const bool bigEndian = encoding == Encoding::BigEndianUnicode;
            // DecodeUtf8 never returns a surrogate, so a single unit is valid UTF-16 here.
            if (code < FirstSupplementary) {
                PutUtf16(static_cast<char16_t>(code), bigEndian, put);
            } else {
                // For U+1F600, v is 0xF600: the high unit is D800 + 3D = D83D and the low unit is
                // DC00 + 200 = DE00.
                const char32_t v = code - FirstSupplementary;
                PutUtf16(static_cast<char16_t>(FirstSurrogate + (v >> SurrogateShift)), bigEndian, put);
                PutUtf16(static_cast<char16_t>(FirstLowSurrogate + (v & SurrogatePayloadMask)), bigEndian, put);
            }
            break;
        }
        }
    }
}

void AppendCodePoint(std::string& out, char32_t code) {
    PutUtf8(code, [&out](uint8_t b) { out += static_cast<char>(b); });
}

std::string Decode(std::span<const uint8_t> bytes, Encoding encoding) {
    std::string text;
    // Only a first estimate: a two-byte UTF-16 unit can need three bytes in UTF-8, and the string
    // then grows.
    text.reserve(bytes.size());
    const std::size_t n = bytes.size();
    switch (encoding) {
    case Encoding::UTF8:
        for (std::size_t i = 0; i < n;) {
            std::size_t length = 0;
            const char32_t code = DecodeUtf8(bytes.data() + i, n - i, length);
            // A genuine U+FFFD in the input takes this branch too, and re-encoding gives its same
            // three bytes. Every other result came from a well-formed sequence, which can be
            // copied as it is.
            if (code == ReplacementCharacter)
                AppendCodePoint(text, code);
            else
                text.append(reinterpret_cast<const char*>(bytes.data() + i), length);
            i += length;
        }
        break;
    case Encoding::ASCII:
        for (uint8_t b : bytes)
            text += static_cast<char>(b <= MaxAscii ? b : AsciiReplacement);
        break;
    case Encoding::Unicode:
    case Encoding::BigEndianUnicode: {
        const bool bigEndian = encoding == Encoding::BigEndianUnicode;
        constexpr int bitsPerByte = 8;
        // Reads bytes i and i + 1, so the caller must make sure both exist.
        auto unitAt = [&](std::size_t i) -> char32_t {
            return bigEndian ? (char32_t{bytes[i]} << bitsPerByte) | bytes[i + 1]
                             : (char32_t{bytes[i + 1]} << bitsPerByte) | bytes[i];
        };
        std::size_t i = 0;
        for (; i + 1 < n; i += 2) {
            const char32_t unit = unitAt(i);
            if (unit < FirstSurrogate || unit > LastSurrogate) {
                AppendCodePoint(text, unit);
                continue;
            }
            const bool isHigh = unit < FirstLowSurrogate;
            // The pair needs four bytes from i; a high surrogate at the very end falls through to
            // the replacement.
            if (isHigh && i + 3 < n) {
                const char32_t next = unitAt(i + 2);
                if (next >= FirstLowSurrogate && next <= LastSurrogate) {
                    // Reverses the split in Encode: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    AppendCodePoint(text, FirstSupplementary + ((unit - FirstSurrogate) << SurrogateShift) +
                                              (next - FirstLowSurrogate));
                    // Skips the low unit; the loop header skips the high one.
                    i += 2;
                    continue;
                }
            }
            // Reached by a lone low surrogate or an unpaired high one. Only that unit is used up,
            // so D83D 0041 gives U+FFFD and then "A".
            AppendCodePoint(text, ReplacementCharacter);
        }
        if (i < n) AppendCodePoint(text, ReplacementCharacter); // odd trailing byte
        break;
    }
    }
    return text;
}

Encoding CheckedEncoding(NullableText value, std::optional<Encoding> encoding) {
    if (value.IsAbsent()) throw VovavAzuravException("Value is invalid.");
    if (!encoding.has_value()) throw VovavAzuravException("Encoding is invalid.");
    return *encoding;
}

// The start is compared with the size before the subtraction, so the unsigned difference cannot
// wrap. A start equal to the size is accepted with length 0 and gives an empty range.
std::span<const uint8_t> CheckedRange(std::span<const uint8_t> value, int startIndex, int length) {
    if (startIndex < 0 || length < 0 || static_cast<std::size_t>(startIndex) > value.size() ||
        value.size() - static_cast<std::size_t>(startIndex) < static_cast<std::size_t>(length)) {
        throw std::out_of_range("Range of " + std::to_string(length) + " bytes from " + std::to_string(startIndex) +
                                " is outside an array of " + std::to_string(value.size()) + " bytes.");
    }
    return value.subspan(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
}

} // namespace

float ScreenDpi() { return s_screenDpi.load(std::memory_order_relaxed); }

void SetScreenDpi(float dpi) { s_screenDpi.store(dpi, std::memory_order_relaxed); }

float GetCentimetersFromPixels(float pixels) {
    const float dpi = CheckedDpi();
    // At 96 DPI, 96 pixels give 2.54 centimetres.
    return pixels * InchesToCentimeters / dpi;
}

float GetPixelsFromCentimeters(float centimeters) {
    const float dpi = CheckedDpi();
    return centimeters * CentimetersToInches * dpi;
}

float GetInchesFromPixels(float pixels) {
    const float dpi = CheckedDpi();
    return pixels / dpi;
}

float GetPixelsFromInches(float inches) {
    const float dpi = CheckedDpi();
    return inches * dpi;
}

std::vector<uint8_t> GetBytes(NullableText value, std::optional<Encoding> encoding) {
    const Encoding checked = CheckedEncoding(value, encoding);
    std::vector<uint8_t> bytes;
    // Enough for well-formed UTF-8 output; ASCII text written as UTF-16 takes twice as much and
    // makes the vector grow.
    bytes.reserve(value.View().size());
    Encode(value.View(), checked, [&bytes](uint8_t b) { bytes.push_back(b); });
    return bytes;
}

int GetBytes(NullableText value, std::vector<uint8_t>* buffer, int startIndex) {
    return GetBytes(value, Encoding::UTF8, buffer, startIndex);
}

int GetBytes(NullableText value, std::optional<Encoding> encoding, std::vector<uint8_t>* buffer, int startIndex) {
    const Encoding checked = CheckedEncoding(value, encoding);
    if (buffer == nullptr) throw std::invalid_argument("The output byte buffer is null.");
    std::size_t count = 0;
    // A first pass only counts the output bytes, so a buffer that is too small is refused before
    // anything is written to it.
    Encode(value.View(), checked, [&count](uint8_t) { ++count; });
    // The buffer is never resized. A start equal to its size passes only when there is nothing to
    // write.
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) > buffer->size() ||
        buffer->size() - static_cast<std::size_t>(startIndex) < count) {
        throw std::out_of_range("The output byte buffer is too small: " + std::to_string(count) + " bytes from " +
                                std::to_string(startIndex) + " in " + std::to_string(buffer->size()) + ".");
    }
    uint8_t* out = buffer->data() + startIndex;
    // `out` is captured by reference so that it moves on with every byte.
    Encode(value.View(), checked, [&out](uint8_t b) { *out++ = b; });
    return static_cast<int>(count);
}

std::string GetString(const std::vector<uint8_t>* value, std::optional<Encoding> encoding) {
    if (value == nullptr) throw VovavAzuravException("Value is invalid.");
    // The explicit span selects the overload below, which checks the encoding.
    return GetString(std::span<const uint8_t>(*value), encoding);
}

std::string GetString(std::span<const uint8_t> value, std::optional<Encoding> encoding) {
    if (!encoding.has_value()) throw VovavAzuravException("Encoding is invalid.");
    return Decode(value, *encoding);
}

std::string GetString(const std::vector<uint8_t>* value, int startIndex, int length, std::optional<Encoding> encoding) {
    if (value == nullptr) throw VovavAzuravException("Value is invalid.");
    return GetString(std::span<const uint8_t>(*value), startIndex, length, encoding);
}

std::string GetString(std::span<const uint8_t> value, int startIndex, int length, std::optional<Encoding> encoding) {
    if (!encoding.has_value()) throw VovavAzuravException("Encoding is invalid.");
    // The range counts bytes, not characters, so a cut through a multi-byte UTF-8 character
    // decodes to U+FFFD at that edge.
    return Decode(CheckedRange(value, startIndex, length), *encoding);
}

} // namespace VovavAzurav::Utility::Converter
