/*
 * Translates between HTML-style colour texts and engine::Color, whose channels are floats where 1
 * stands for 255. ParseHtmlColor sends texts with a leading "#" to ParseHex and looks the others
 * up in a fixed name table. ToHtmlString goes the other way and writes no "#", so its output must
 * be given one before ParseHtmlColor can read it.
 */
#include "ui/extension/detail/HtmlColor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace ui_extension_detail {

namespace {

constexpr float kChannelMax = 255;
// A short digit stands for itself doubled, and d * 16 + d is d * 17: 8 becomes 0x88, or 136.
constexpr int kShortDigitScale = 17; // "#F" → 0xFF

struct NamedColor {
    const char* name;
    std::uint32_t rgba;
};
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 0xFF0000FF},       {"cyan", 0x00FFFFFF},   {"blue", 0x0000FFFF},    {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF}, {"yellow", 0xFFFF00FF},  {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF},   {"white", 0xFFFFFFFF},  {"silver", 0xC0C0C0FF},  {"grey", 0x808080FF},
    {"gray", 0x808080FF},      {"black", 0x000000FF},  {"orange", 0xFFA500FF},  {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},    {"green", 0x008000FF},  {"olive", 0x808000FF},   {"navy", 0x000080FF},
    {"teal", 0x008080FF},      {"aqua", 0x00FFFFFF},   {"magenta", 0xFF00FFFF},
}};

// Unpacks from the top byte down: orange, 0xFFA500FF, gives 255, 165, 0 and 255, each divided by
// 255.
engine::Color FromRgba(std::uint32_t rgba) {
    auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFF) / kChannelMax; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has. The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<engine::Color> ParseHex(std::string_view digits) {
    std::array<int, 8> values{};
    for (size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return std::nullopt;
    }
    // Alpha starts at full, so the three- and six-digit forms come out opaque.
    std::array<int, 4> channels{0, 0, 0, static_cast<int>(kChannelMax)};
    switch (digits.size()) {
    case 3:
    case 4:
        for (size_t i = 0; i < digits.size(); ++i)
            channels[i] = values[i] * kShortDigitScale;
        break;
    case 6:
    case 8:
        for (size_t i = 0; i < digits.size() / 2; ++i)
            channels[i] = values[2 * i] * 16 + values[2 * i + 1];
        break;
    default:
        return std::nullopt;
    }
    return engine::Color{channels[0] / kChannelMax, channels[1] / kChannelMax, channels[2] / kChannelMax,
                         channels[3] / kChannelMax};
}

int ToByte(float channel) {
    // clamp lets NaN through and lround has no defined result for it, so it is mapped to 0 first.
    if (std::isnan(channel)) return 0;
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * kChannelMax));
}

} // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
    // The "#" settles the choice: a failed hex parse is not retried as a name.
    if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1));
    for (const auto& named : kNamedColors) {
        if (EqualsIgnoreCase(text, named.name)) return FromRgba(named.rgba);
    }
    return std::nullopt;
}

std::string ToHtmlString(engine::Color color, bool withAlpha) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    auto append = [&out](float channel) {
        // ToByte keeps the value within 0 to 255, so both halves are valid indexes into kDigits;
        // 165 gives "A5".
        const int value = ToByte(channel);
        out += kDigits[value >> 4];
        out += kDigits[value & 0xF];
    };
    append(color.r);
    append(color.g);
    append(color.b);
    if (withAlpha) append(color.a);
    return out;
}

} // namespace ui_extension_detail
