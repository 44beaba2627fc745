/*
 * Formats a double under a '#'/'0' pattern by working on its decimal digits instead of the binary
 * value. The pattern is parsed first, so a bad one throws even when the value is NaN or infinite.
 * The value then becomes a digit string with a scale, is cut at the pattern's last decimal and is
 * written out from those digits, with zeros padded or trimmed to the pattern's minimums.
 */
#include "framework/utility/detail/CustomNumberFormat.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace VovavAzurav::Utility::detail {
namespace {

constexpr int kMaxSignificantDigits = 17; // enough for any double
constexpr int kNumberBufferSize = 64;

// value = 0.digits × 10^scale; digits has no trailing zeros and is empty for zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

// There is no maximum for integer digits: a value wider than the pattern is still written in full.
struct Pattern {
    int minIntegerDigits = 0;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
};

Pattern ParsePattern(std::string_view pattern) {
    Pattern parsed;
    const std::size_t point = pattern.find('.');
    const std::string_view integer = pattern.substr(0, point);
    // A second '.' stays in this part and is rejected by the loop over it.
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    bool forced = false;
    for (char c : integer) {
        if (c != '#' && c != '0')
            throw std::invalid_argument("unsupported number pattern '" + std::string(pattern) + "'");
        forced = forced || c == '0';
        if (forced) ++parsed.minIntegerDigits; // every place after the first '0' is shown
    }
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        const char c = fraction[i];
        if (c != '#' && c != '0')
            throw std::invalid_argument("unsupported number pattern '" + std::string(pattern) + "'");
        if (c == '0') parsed.minFractionDigits = static_cast<int>(i) + 1; // every place up to the last '0'
    }
    parsed.maxFractionDigits = static_cast<int>(fraction.size());
    return parsed;
}

DecimalDigits ToDigits(double value, int significantDigits) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buffer[kNumberBufferSize];
    // The precision counts the digits after the point, hence one less than the significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                      significantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer)); // "6.250000e+00"
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits += c;
    }
    int exponent = 0;
    // std::from_chars accepts a leading '-' but not a '+', so the plus has to be skipped.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    d.scale = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the digits before `position` (counted from the first digit), rounding half away from zero.
void Round(DecimalDigits& d, int position) {
    // Past the last digit there is nothing to cut. A negative position means the value is below a
    // tenth of the last shown place, so it becomes zero.
    if (position < 0 || static_cast<std::size_t>(position) >= d.digits.size()) {
        if (position < 0) d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(position)] >= '5';
    d.digits.resize(static_cast<std::size_t>(position));
    if (up) {
        int i = position - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            --i;
        // The carry ran off the front: 9.96 to one decimal has digits "996", scale 1 and position
        // 2, and becomes "1" with scale 2, which is 10.
        if (i < 0) {
            d.digits = "1";
            ++d.scale;
        } else {
            d.digits.resize(static_cast<std::size_t>(i) + 1);
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Indexes outside the stored digits read as '0': 0.05 is "5" with scale -1, so its first decimal
// is index -1.
char DigitAt(const DecimalDigits& d, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= d.digits.size()) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

} // namespace

std::string FormatCustomNumber(double value, std::string_view pattern, int significantDigits) {
    const Pattern p = ParsePattern(pattern);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (significantDigits < 1 || significantDigits > kMaxSignificantDigits) {
        throw std::invalid_argument("significant digits out of range");
    }
    DecimalDigits d = ToDigits(value, significantDigits);
    // 6.25 under "#0.0" is "625" with scale 1, so the cut is at position 2 and gives "63".
    Round(d, d.scale + p.maxFractionDigits);
    // Also reached by -0.0, whose sign bit was recorded before the early return for zero.
    if (d.digits.empty()) {
        d.negative = false;
        d.scale = 0;
    }

    std::string text;
    if (d.negative) text += '-';
    const int integerDigits = std::max(d.scale, 0);
    for (int i = integerDigits; i < p.minIntegerDigits; ++i)
        text += '0';
    for (int i = 0; i < integerDigits; ++i)
        text += DigitAt(d, i);

    std::string fraction;
    for (int i = 0; i < p.maxFractionDigits; ++i)
        fraction += DigitAt(d, d.scale + i);
    // Only zeros beyond the forced places go: 2.5 under "#0.00" stays "2.50" but gives "2.5" under
    // "#0.##".
    while (static_cast<int>(fraction.size()) > p.minFractionDigits && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) text += '.' + fraction;
    return text;
}

} // namespace VovavAzurav::Utility::detail
