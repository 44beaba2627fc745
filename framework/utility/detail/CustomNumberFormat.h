#pragma once
// Custom numeric patterns of the kind "#0.0" and "##.##" with the invariant culture's rounding:
// the value is first taken to a fixed number of significant digits (7 for single, 15 for double
// precision), then rounded half away from zero at the pattern's last decimal.
//
// Utility::Text::Format uses these for specifiers made of these characters only.

#include <string>
#include <string_view>

namespace VovavAzurav::Utility::detail {

inline constexpr int kSingleSignificantDigits = 7;
inline constexpr int kDoubleSignificantDigits = 15;

// `pattern` holds only '#', '0' and at most one '.': a '0' forces a digit, a '#' shows one only when it
// counts (so "##.##" gives "" for 0 and ".5" for 0.5). A value that rounds to zero has no sign. Throws
// std::invalid_argument for any other pattern; NaN and infinities give "NaN", "Infinity", "-Infinity".
std::string FormatCustomNumber(double value, std::string_view pattern, int significantDigits);

inline std::string FormatCustomNumber(float value, std::string_view pattern) {
    return FormatCustomNumber(static_cast<double>(value), pattern, kSingleSignificantDigits);
}
inline std::string FormatCustomNumber(double value, std::string_view pattern) {
    return FormatCustomNumber(value, pattern, kDoubleSignificantDigits);
}

} // namespace VovavAzurav::Utility::detail
