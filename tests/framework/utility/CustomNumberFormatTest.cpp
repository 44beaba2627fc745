/*
 * Pins down how custom numeric patterns turn floats and doubles into text, first by calling the
 * formatter directly and then through the general text formatter. A "0" place is always printed,
 * while a "#" place disappears when it holds nothing significant. The tables concentrate on values
 * near rounding midpoints, where float and double are first reduced to a different number of
 * digits.
 */
#include "framework/utility/detail/CustomNumberFormat.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "framework/utility/UtilityText.h"

namespace {

using VovavAzurav::Utility::detail::FormatCustomNumber;

TEST(CustomNumberFormat, OneForcedDecimalOfASinglePrecisionPercent) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.0"},     {50.0f, "50.0"},
        {100.0f, "100.0"}, {6.25f, "6.3"}, // exact midpoint: away from zero
        {6.35f, "6.4"},                    // 6.3499999: seven digits make it 6.350000 first
        {99.95f, "100.0"},                 // a carry through every digit
        {12.3f, "12.3"},   {0.04f, "0.0"},
        {0.05f, "0.1"},    {-0.04f, "0.0"}, // rounds to zero: no sign
        {-2.25f, "-2.3"},  {1234567.0f, "1234567.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCustomNumber(c.value, "#0.0"), c.text) << c.value;
}

TEST(CustomNumberFormat, OptionalPlacesOfADouble) {
    struct Case {
        double value;
        const char* text;
    };
    // No place is forced here, so 0.5 loses its leading zero and 0.0 gives an empty text.
    // 1023.9990234375 rounds up to 1024.00, and both decimals then vanish.
    const Case cases[] = {
        {1.5, "1.5"}, {1.0, "1"},  {512.0, "512"},  {1.430511474609375, "1.43"}, {1023.9990234375, "1024"}, {0.5, ".5"},
        {0.0, ""},    {0.004, ""}, {2.005, "2.01"}, // 2.00499999999999989: fifteen digits make it 2.005 first
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCustomNumber(c.value, "##.##"), c.text) << c.value;
}

TEST(CustomNumberFormat, OtherPatternsAndSpecialValues) {
    // Grouping and percent signs inside a pattern are refused with an exception instead of being
    // printed as literals.
    EXPECT_THROW(FormatCustomNumber(1.0, "#,##0.0"), std::invalid_argument);
    EXPECT_THROW(FormatCustomNumber(1.0, "0.0%"), std::invalid_argument);
    EXPECT_EQ(FormatCustomNumber(std::numeric_limits<double>::quiet_NaN(), "#0.0"), "NaN");
    EXPECT_EQ(FormatCustomNumber(-std::numeric_limits<double>::infinity(), "#0.0"), "-Infinity");
    EXPECT_EQ(FormatCustomNumber(7.0, "000.00"), "007.00");
    EXPECT_EQ(FormatCustomNumber(7.0, "0"), "7");
}

TEST(CustomNumberFormat, ReachedThroughTheTextFormatter) {
    using VovavAzurav::Utility::Text::Format;
    EXPECT_EQ(Format("{0:#0.0}%", 50.0f), "50.0%");
    EXPECT_EQ(Format("{0:#0.0}", 0.25f), "0.3"); // single precision: rounded half away from zero
    EXPECT_EQ(Format("{0:##.##} {1}", 1.5, "KB"), "1.5 KB");
    EXPECT_EQ(Format("{0:F1}", 2.25f), "2.3"); // standard specifiers are unchanged
    // A bad pattern surfaces as FormatException here, not as the std::invalid_argument of the
    // direct call.
    EXPECT_THROW(Format("{0:#0.0.0}", 1.0), VovavAzurav::FormatException);
}

} // namespace
