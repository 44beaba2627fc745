/*
 * Keeps settings as name and text pairs and converts to and from bool, int and float on access. A
 * getter finds the text and parses it; text that does not parse raises, whereas an absent name
 * gives the default, or a warning and a zero, false or empty result. Serialize writes a count and
 * then the pairs as length-prefixed strings, and Deserialize reads that layout back, checking
 * lengths against the bytes left when the stream can tell. OrdinalLess compares names by UTF-16
 * units and ignores the locale.
 */
#include "framework/setting/DefaultSetting.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/serializer/BinaryStream.h"
#include "framework/utility/BinaryExtension.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

namespace {

constexpr int FloatSignificantDigits = 7;      // the general form of a single-precision value
constexpr std::size_t NumberTextCapacity = 64; // longest number text written, with room to spare
constexpr std::size_t ReadChunkLength = 4096;  // bytes read at a time when the stream's size is unknown
constexpr uint32_t NotUtf8Base = 0x10000;      // sort keys of bytes that are not UTF-8: after every UTF-16 unit
constexpr uint32_t SupplementaryBase = 0x10000;
constexpr uint32_t LeadSurrogateBase = 0xD800;
constexpr uint32_t TrailSurrogateBase = 0xDC00;
constexpr uint32_t SurrogateFirst = 0xD800;
constexpr uint32_t SurrogateLast = 0xDFFF;
constexpr uint32_t LastCodePoint = 0x10FFFF;
constexpr int SurrogateBits = 10;
constexpr uint32_t SurrogateMask = 0x3FF;

// Walks a UTF-8 text as UTF-16 code units; an invalid byte is one unit of its own above every UTF-16 unit,
// so distinct texts always give distinct unit sequences.
class Utf16Units {
public:
    explicit Utf16Units(std::string_view text) : m_text(text) {}
    // Gives the next unit, or false at the end of the text. A code point above 0xFFFF takes two
    // calls: the first returns the lead surrogate and parks the trail for the second.
    bool Next(uint32_t& unit) {
        // Zero can mean "none parked" because a trail surrogate is at least 0xDC00.
        if (m_pendingTrail != 0) {
            unit = m_pendingTrail;
            m_pendingTrail = 0;
            return true;
        }
        if (m_pos >= m_text.size()) return false;
        uint32_t cp = 0;
        const std::size_t length = DecodeAt(cp);
        if (length == 0) {
            // Byte 0xFF becomes 0x100FF, above the largest UTF-16 unit 0xFFFF. Only this one byte
            // is skipped, so decoding tries again at the very next one.
            unit = NotUtf8Base + static_cast<uint8_t>(m_text[m_pos]);
            ++m_pos;
            return true;
        }
        m_pos += length;
        if (cp < SupplementaryBase) {
            unit = cp;
            return true;
        }
        // U+1F600 leaves 0xF600 here: its upper bits 0x3D give the lead 0xD83D and its low ten
        // bits 0x200 give the trail 0xDE00.
        const uint32_t v = cp - SupplementaryBase;
        unit = LeadSurrogateBase + (v >> SurrogateBits);
        m_pendingTrail = TrailSurrogateBase + (v & SurrogateMask);
        return true;
    }

private:
    // Length of the well-formed sequence at m_pos (0 when it is not one); sets `cp`.
    std::size_t DecodeAt(uint32_t& cp) const {
        const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(m_text[m_pos + i]); };
        // Next has checked that m_pos is inside the text, so the first byte exists; the later ones
        // are bounds-checked below once the length is known.
        const uint8_t b0 = byte(0);
        std::size_t length = 0;
        // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes
        // to 0, below the minimum 0x80 for two bytes.
        uint32_t minimum = 0;
        if (b0 < 0x80) {
            cp = b0;
            return 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, cp = b0 & 0x07, minimum = SupplementaryBase;
        } else {
            return 0;
        }
        // A sequence cut off by the end of the text is not well formed.
        if (m_pos + length > m_text.size()) return 0;
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return 0;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (byte(i) & 0x3F);
        }
        // Surrogates encoded as UTF-8 are refused too; accepted, they would yield the same units
        // as a genuine pair, and two different texts would compare equal.
        if (cp < minimum || cp > LastCodePoint || (cp >= SurrogateFirst && cp <= SurrogateLast)) return 0;
        return length;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    uint32_t m_pendingTrail = 0;
};

// Space and the ASCII range from tab to carriage return, tested directly so that the locale has no
// say.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Drops one leading '+', which std::from_chars does not take; a second sign stays and fails the parse.
std::string_view DropPlus(std::string_view text) {
    // "+5" becomes "5". A lone "+" and "+-5" are left whole, and from_chars then rejects them at
    // the plus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

[[noreturn]] void ThrowNotNumber(std::string_view text, const char* kind) {
    throw FormatException(Utility::Text::Format("Setting value '{0}' is not {1}.", text, kind));
}

// Bytes between the read position and the end; -1 when the stream can not tell.
std::streamoff BytesLeft(std::istream& stream) {
    const std::streampos here = stream.tellg();
    if (here == std::streampos(-1)) return -1;
    // Measures by seeking to the end and back, so the read position is restored before the result
    // is used.
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    stream.seekg(here);
    if (end == std::streampos(-1) || !stream) {
        // A failed seek leaves the fail bit set, which would make later reads fail. It is cleared
        // and the old position sought again, so that reading can go on with the size unknown.
        stream.clear();
        stream.seekg(here);
        return -1;
    }
    return end - here;
}

// A 7-bit length or count: negative is damage.
int32_t ReadCount(BinaryReader& reader, const char* what) {
    const int32_t value = BinaryExtension::Read7BitEncodedInt32(reader);
    if (value < 0) throw VovavAzuravException(Utility::Text::Format("{0} '{1}' is invalid.", what, value));
    return value;
}

// A string whose length is checked against the bytes left before anything is allocated; with an unknown
// size it grows only as bytes actually arrive.
std::string ReadBoundedString(BinaryReader& reader, std::streamoff& left) {
    // Taken before the length is read, so that the bytes of the prefix itself can be deducted.
    // With 10 left, "abc" costs one byte of prefix and three of text and leaves 6.
    const auto before = reader.BaseStream().tellg();
    const int32_t length = ReadCount(reader, "String length");
    // A negative `left` means the size is unknown; it is then neither compared nor changed.
    if (left >= 0) {
        const auto after = reader.BaseStream().tellg();
        left -= after - before;
        // A length equal to the bytes left is fine: the string simply ends the stream.
        if (length > left) {
            throw VovavAzuravException(
                Utility::Text::Format("String length '{0}' is invalid, only {1} bytes left.", length, left));
        }
        std::string text(static_cast<std::size_t>(length), '\0');
        reader.ReadBytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()));
        left -= length;
        return text;
    }
    std::string text;
    std::size_t remaining = static_cast<std::size_t>(length);
    while (remaining > 0) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes. A damaged length over a short
        // stream thus raises EndOfStreamException after growing at most one chunk past the data.
        const std::size_t chunk = remaining < ReadChunkLength ? remaining : ReadChunkLength;
        const std::size_t at = text.size();
        text.resize(at + chunk);
        reader.ReadBytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data() + at), chunk));
        remaining -= chunk;
    }
    return text;
}

} // namespace

// Compares unit by unit, and the first difference decides. U+1F600 sorts before U+FF5E because its
// lead 0xD83D is smaller, although its UTF-8 bytes would place it after.
bool DefaultSetting::OrdinalLess::operator()(std::string_view a, std::string_view b) const {
    Utf16Units ua(a), ub(b);
    for (;;) {
        uint32_t x = 0, y = 0;
        const bool hasX = ua.Next(x);
        const bool hasY = ub.Next(y);
        // When a text runs out, `a` is less only if it alone ended: "a" comes before "ab", and
        // equal texts give false both ways, as a map's ordering requires.
        if (!hasX || !hasY) return !hasX && hasY;
        if (x != y) return x < y;
    }
}

std::vector<std::string> DefaultSetting::GetAllSettingNames() const {
    std::vector<std::string> names;
    names.reserve(m_Settings.size());
    for (const auto& [name, value] : m_Settings)
        names.push_back(name);
    return names;
}

void DefaultSetting::GetAllSettingNames(std::vector<std::string>* results) const {
    if (results == nullptr) throw VovavAzuravException("Results is invalid.");
    // The caller's earlier contents are dropped, so the list holds just the current names.
    results->clear();
    for (const auto& [name, value] : m_Settings)
        results->push_back(name);
}

bool DefaultSetting::HasSetting(const std::string& settingName) const { return m_Settings.contains(settingName); }

bool DefaultSetting::RemoveSetting(const std::string& settingName) { return m_Settings.erase(settingName) > 0; }

// Points into the stored value, so use the result before that setting is changed or removed. Null
// means absent, and the caller decides whether to warn.
const std::string* DefaultSetting::Find(const std::string& settingName) const {
    auto it = m_Settings.find(settingName);
    return it == m_Settings.end() ? nullptr : &it->second;
}

void DefaultSetting::WarnAbsent(const std::string& settingName) {
    Log::Warning("Setting '{0}' is not exist.", settingName);
}

bool DefaultSetting::GetBool(const std::string& settingName) const {
    const std::string* value = Find(settingName);
    if (value == nullptr) {
        WarnAbsent(settingName);
        return false;
    }
    // Any nonzero integer counts as true, so "2" is true; the word "true" is not an integer and
    // raises FormatException.
    return ParseInt(*value) != 0;
}

bool DefaultSetting::GetBool(const std::string& settingName, bool defaultValue) const {
    const std::string* value = Find(settingName);
    // The default covers an absent name only, without a warning; a stored text that is not an
    // integer still raises.
    return value == nullptr ? defaultValue : ParseInt(*value) != 0;
}

void DefaultSetting::SetBool(const std::string& settingName, bool value) {
    // Adds the setting or overwrites it, whatever kind of value it held before, since only text is
    // kept.
    m_Settings[settingName] = FormatBool(value);
}

int DefaultSetting::GetInt(const std::string& settingName) const {
    const std::string* value = Find(settingName);
    if (value == nullptr) {
        WarnAbsent(settingName);
        return 0;
    }
    // The stored text must be an integer: a setting written by SetFloat as "0.5" raises here.
    return ParseInt(*value);
}

int DefaultSetting::GetInt(const std::string& settingName, int defaultValue) const {
    const std::string* value = Find(settingName);
    return value == nullptr ? defaultValue : ParseInt(*value);
}

void DefaultSetting::SetInt(const std::string& settingName, int value) { m_Settings[settingName] = FormatInt(value); }

float DefaultSetting::GetFloat(const std::string& settingName) const {
    const std::string* value = Find(settingName);
    if (value == nullptr) {
        WarnAbsent(settingName);
        return 0;
    }
    return ParseFloat(*value);
}

float DefaultSetting::GetFloat(const std::string& settingName, float defaultValue) const {
    const std::string* value = Find(settingName);
    return value == nullptr ? defaultValue : ParseFloat(*value);
}

void DefaultSetting::SetFloat(const std::string& settingName, float value) {
    m_Settings[settingName] = FormatFloat(value);
}

std::optional<std::string> DefaultSetting::GetString(const std::string& settingName) const {
    const std::string* value = Find(settingName);
    if (value == nullptr) {
        WarnAbsent(settingName);
        // nullopt keeps an absent setting apart from one stored as empty text.
        return std::nullopt;
    }
    return *value;
}

std::string DefaultSetting::GetString(const std::string& settingName, const std::string& defaultValue) const {
    const std::string* value = Find(settingName);
    return value == nullptr ? defaultValue : *value;
}

void DefaultSetting::SetString(const std::string& settingName, const std::string& value) {
    m_Settings[settingName] = value;
}

std::string DefaultSetting::FormatInt(int value) {
    std::array<char, NumberTextCapacity> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars writes no terminator, so the returned pointer marks the end: -12 yields three
    // characters.
    return std::string(buffer.data(), result.ptr);
}

std::string DefaultSetting::FormatFloat(float value) {
    // std::to_chars ignores the C and C++ locales: the text reads back the same on every device.
    std::array<char, NumberTextCapacity> buffer{};
    // The general form picks fixed or exponent notation and drops trailing zeros: 0.5 gives "0.5",
    // and 1234567.75 is rounded to seven digits as "1234568".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general,
                                      FloatSignificantDigits);
    return std::string(buffer.data(), result.ptr);
}

// Accepts surrounding white space and one plus sign: " +12 " gives 12. The error message quotes
// the text as it was stored, before trimming.
int DefaultSetting::ParseInt(std::string_view text) {
    const std::string_view number = DropPlus(Trim(text));
    int value = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value);
    // The end pointer must be reached, or "12x" would pass as 12. A value outside the range of int
    // shows up in `ec` and raises as well.
    if (number.empty() || result.ec != std::errc() || result.ptr != end) ThrowNotNumber(text, "an integer");
    return value;
}

float DefaultSetting::ParseFloat(std::string_view text) {
    const std::string_view number = DropPlus(Trim(text));
    float value = 0;
    const char* end = number.data() + number.size();
    // The general format takes both "0.5" and "1e3", always with a point as the decimal mark,
    // which matches what FormatFloat writes.
    const auto result = std::from_chars(number.data(), end, value, std::chars_format::general);
    if (number.empty() || result.ec != std::errc() || result.ptr != end) ThrowNotNumber(text, "a number");
    return value;
}

void DefaultSetting::Serialize(std::ostream& stream) const {
    BinaryWriter writer(stream);
    // The count leads because the pairs have no end marker; Deserialize relies on it to know when
    // to stop.
    BinaryExtension::Write7BitEncodedInt32(writer, Count());
    for (const auto& [name, value] : m_Settings) {
        writer.WriteString(name);
        writer.WriteString(value);
    }
}

void DefaultSetting::Deserialize(std::istream& stream) {
    // The old settings go before anything is read, so if reading raises, the map holds just the
    // pairs completed up to then.
    m_Settings.clear();
    BinaryReader reader(stream);
    // Measured before the count is read; the bytes the count takes are deducted afterwards, so
    // that `left` matches the read position when the first key begins.
    std::streamoff left = BytesLeft(stream);
    const auto before = stream.tellg();
    const int32_t count = ReadCount(reader, "Setting count");
    if (left >= 0) left -= stream.tellg() - before;
    for (int32_t i = 0; i < count; ++i) {
        // Key and value are read in separate statements because their order in the stream matters,
        // and the evaluation order of function arguments is not fixed.
        std::string key = ReadBoundedString(reader, left);
        std::string value = ReadBoundedString(reader, left);
        // emplace does not replace an existing entry, so a repeated name is detected instead of
        // the later value winning. The message takes the name from the map, as `key` may have been
        // moved from.
        auto [it, added] = m_Settings.emplace(std::move(key), std::move(value));
        if (!added) throw VovavAzuravException(Utility::Text::Format("Setting '{0}' is already exist.", it->first));
    }
}

} // namespace VovavAzurav
