/*
 * Compares the text made by Format with expected results for composite format strings, in which
 * {index,width:specifier} picks, aligns and shapes an argument. The fixture runs the same tests
 * twice, without a helper and with DefaultTextHelper, so both ways must give the same text. The
 * installed helper is shared state, so the fixture clears it after each test, and the test that
 * installs a recording helper clears it itself. The last tests look at when an argument is turned
 * into text and how the helper interface is registered.
 */
#include "framework/utility/UtilityText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console/Debug.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "framework/log/VovavAzuravLog.h"
#include "framework/utility/DefaultTextHelper.h"

namespace {

using namespace VovavAzurav;
using Utility::Text::Format;
using Utility::Text::FormatArg;

// Has nothing but ToString, which is what Format uses to show an object.
struct Named {
    std::string ToString() const { return "named"; }
};

// Has no names known to Format, so its value prints as the number 7.
enum class Plain : int32_t { A = 7 };

// A local time point, so that the expected texts do not depend on the machine's time zone.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second,
                                                int millisecond) {
    std::tm tm{};
    // The tm fields count years from 1900 and months from 0, so 2024 is stored as 124 and March as
    // 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date. A fixed
    // value could shift the hour in some zones.
    tm.tm_isdst = -1;
    // A tm holds no part of a second, so the milliseconds are added afterwards.
    return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(millisecond);
}

struct Case {
    const char* name;
    // Kept as a function so that formatting happens inside the test, after SetUp has chosen the
    // helper, and not while the table is being built.
    std::function<std::string()> format;
    std::string expected;
};

std::vector<Case> FormattingCases() {
    // Single-digit parts and 45 milliseconds make leading zeros visible, as in "07:08:09.045".
    const auto when = LocalTime(2024, 3, 5, 7, 8, 9, 45);
    // A typed null pointer takes another overload than the literal nullptr, so both are covered.
    const char* nullText = nullptr;
    const Named* nullObject = nullptr;
    // The table's functions run after this one has returned, and they use the object without
    // capturing it, so it has to be static.
    static const Named named;
    // In "{{{0}}}" the first two braces make a literal one, {0} gives 5 and the last two make the
    // closing brace. Positive widths align right and negative ones left, and longer text is not
    // cut. "é中" is five bytes but two code points, so width 4 adds two spaces. Midpoints that a
    // double holds exactly round away from zero, 0.125 to 0.13, while 1.005 is stored slightly
    // below its midpoint and gives 1.00.
    return {
        {"absent argument", [=] { return Format("{0} Bytes", nullText); }, " Bytes"},
        {"nullptr", [] { return Format("[{0}]", nullptr); }, "[]"},
        {"empty optional", [] { return Format("[{0}]", std::optional<int>()); }, "[]"},
        {"optional value", [] { return Format("[{0}]", std::optional<int>(5)); }, "[5]"},
        {"doubled braces", [] { return Format("{{{0}}}", 5); }, "{5}"},
        {"colour tag",
         [] {
             // The bytes must be taken as numbers, not characters, and x2 pads them to two digits:
             // 255 gives ff, 0 gives 00, 16 gives 10 and 128 gives 80.
             return Format("<color=#{0:x2}{1:x2}{2:x2}{3:x2}>", uint8_t{255}, uint8_t{0}, uint8_t{16}, uint8_t{128});
         },
         "<color=#ff001080>"},
        {"repeated and skipped indexes", [] { return Format("{0}{2}{2}{1}", 1, 2, 3); }, "1332"},
        {"widths", [] { return Format("{0,5}|{1,-5}|{2,1}", 42, "ab", "long"); }, "   42|ab   |long"},
        {"width counts code points", [] { return Format("[{0,4}][{1,-3}]", "é中", "ü"); }, "[  é中][ü  ]"},
        {"bool", [] { return Format("{0} {1}", true, false); }, "True False"},
        {"characters", [] { return Format("{0}{1}{2}", u'B', u'é', 'x'); }, "Béx"},
        {"lone surrogate", [] { return Format("{0}", char16_t{0xD800}); }, "\xEF\xBF\xBD"},
        {"enum name", [] { return Format("{0}", VovavAzuravLogLevel::Warning); }, "Warning"},
        {"enum number", [] { return Format("{0:D}", VovavAzuravLogLevel::Warning); }, "2"},
        {"enum hex shows its size", [] { return Format("{0:X}", VovavAzuravLogLevel::Error); }, "03"},
        {"enum without a member", [] { return Format("{0}", static_cast<VovavAzuravLogLevel>(9)); }, "9"},
        {"enum without names", [] { return Format("{0}", Plain::A); }, "7"},
        {"negative hex", [] { return Format("{0:x} {1:X4}", -1, int16_t{-1}); }, "ffffffff FFFF"},
        {"decimal digits", [] { return Format("{0:D4} {1:D2}", -42, 12345); }, "-0042 12345"},
        {"integer extremes",
         [] { return Format("{0} {1}", std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max()); },
         "-9223372036854775808 18446744073709551615"},
        {"integer fixed", [] { return Format("{0:F2} {1:F0}", 7, -3); }, "7.00 -3"},
        {"grouping", [] { return Format("{0:N} {1:N0} {2:N1}", 1234567.891, 1234, -999.95); },
         "1,234,567.89 1,234 -1,000.0"},
        {"F2", [] { return Format("{0:F2} {1:F2}", 1.5, 1.5f); }, "1.50 1.50"},
        {"F rounds midpoints away from zero",
         [] { return Format("{0:F2} {1:F0} {2:F0} {3:F2}", 0.125, 2.5, -0.5, 0.375); }, "0.13 3 -1 0.38"},
        {"F carries", [] { return Format("{0:F0} {1:F0}", 9.5, 999.5); }, "10 1000"},
        {"F keeps below-midpoint values", [] { return Format("{0:F2} {1:F2}", 1.005, 9.995); }, "1.00 9.99"},
        {"shortest double", [] { return Format("{0} {1} {2} {3} {4}", 1.5, 0.1, 3.0, -2.5, 100.0); },
         "1.5 0.1 3 -2.5 100"},
        {"shortest float", [] { return Format("{0} {1} {2}", 0.1f, 1234567.0f, 1e7f); }, "0.1 1234567 1E+07"},
        {"double exponent thresholds",
         [] { return Format("{0} {1} {2} {3}", 1e15, 123456789012345.0, 0.0001, 0.00001); },
         "1E+15 123456789012345 0.0001 1E-05"},
        {"shortest round trip", [] { return Format("{0}", 1.0 / 3.0); }, "0.3333333333333333"},
        {"not a number", [] { return Format("{0} {1} {2:F2}", std::nan(""), -INFINITY, INFINITY); },
         "NaN -Infinity Infinity"},
        {"exponent", [] { return Format("{0:E2} {1:e}", 1234.5, 0.5); }, "1.23E+003 5.000000e-001"},
        {"general precision", [] { return Format("{0:G3} {1:G2}", 1234.5, 0.000012345); }, "1.23E+03 1.2E-05"},
        {"percent", [] { return Format("{0:P1}", 0.1234); }, "12.3 %"},
        {"text", [] { return Format("{0}{1}{2}", std::string("a"), std::string_view("b"), "c"); }, "abc"},
        {"object", [] { return Format("{0}", named); }, "named"},
        {"object pointer", [] { return Format("{0}", &named); }, "named"},
        {"null object pointer", [=] { return Format("[{0}]", nullObject); }, "[]"},
        {"smart pointer", [] { return Format("{0}|{1}", std::make_unique<int>(4), std::unique_ptr<int>()); }, "4|"},
        {"specifier ignored by text", [] { return Format("{0:F2}", "text"); }, "text"},
        {"type", [] { return Format("{0}", &engine::TypeOf<engine::Object>()); }, "engine.Object"},
        {"sixteen arguments", [] { return Format("{15}{0}{7}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); },
         "1507"},
        {"std::string format", [] { return Format(std::string("{0}-{0}"), 'z'); }, "z-z"},
        {"time of day", [=] { return Format("{0:HH:mm:ss.fff}", when); }, "07:08:09.045"},
        {"date and time", [=] { return Format("{0:yyyy-MM-dd HH:mm:ss}", when); }, "2024-03-05 07:08:09"},
        {"date names", [=] { return Format("{0:ddd dddd MMM MMMM hh tt}", when); }, "Tue Tuesday Mar March 07 AM"},
        {"date default", [=] { return Format("{0}", when); }, "03/05/2024 07:08:09"},
        {"date quoted text", [=] { return Format("{0:'at' H\\h}", when); }, "at 7h"},
        {"optional fraction", [=] { return Format("{0:ss.FFF}|{1:ss.FFF}", when, LocalTime(2024, 3, 5, 7, 8, 9, 0)); },
         "09.045|09"},
        {"typical mix", [=] { return Format("{0} {1} at {2:HH:mm}", 3, "items", when); }, "3 items at 07:08"},
    };
}

// Every case runs without a helper and with the default helper installed: the results must match.
class UtilityTextFormat : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A null helper leaves Format to its built-in way of working.
        Utility::Text::SetTextHelper(GetParam() ? std::make_unique<DefaultTextHelper>() : nullptr);
    }
    // Tests outside this fixture expect no helper, so it must not stay installed.
    void TearDown() override { Utility::Text::SetTextHelper(nullptr); }
};

TEST_P(UtilityTextFormat, FormatsEveryArgumentKind) {
    for (const auto& c : FormattingCases())
        EXPECT_EQ(c.format(), c.expected) << c.name;
}

TEST_P(UtilityTextFormat, ExceptionArgumentShowsTypeAndMessage) {
    const std::runtime_error error("boom");
    // The type name comes from the same function that Format's result is held against, since
    // runtime type names differ between compilers. The brackets come from the format string, not
    // from the exception text.
    EXPECT_EQ(Format("[{0}]", error), "[" + engine::Debug::ExceptionTypeName(error) + ": boom]");
}

TEST_P(UtilityTextFormat, VectorsUseTheirOwnText) {
    const engine::Vector3 v(1.5f, 2, -3);
    // 0.25 is held exactly in a float, so F1 meets a true midpoint and gives 0.3.
    EXPECT_EQ(Format("{0} {1:F1}", v, 0.25f), v.ToString() + " 0.3");
}

TEST_P(UtilityTextFormat, AbsentFormatIsInvalid) {
    // An absent argument gives empty text, but an absent format is an error.
    const char* format = nullptr;
    try {
        Format(format, 1);
        FAIL() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Format is invalid.");
    }
}

TEST_P(UtilityTextFormat, MalformedFormatsRaiseFormatErrorsNamingTheFormat) {
    struct ErrorCase {
        const char* format;
        const char* problem;
    };
    // One argument is passed, so index 1 is the first beyond the end. "{0}}" has a valid
    // placeholder followed by a single closing brace, and "{99999999}" is refused for its size
    // before it is compared with the argument count.
    const ErrorCase cases[] = {
        {"{1}", "index 1 is beyond"},
        {"{0", "not closed"},
        {"a } b", "closing brace"},
        {"{0}}", "closing brace"},
        {"{x}", "argument index"},
        {"{0,}", "width"},
        {"{0:Q}", "'Q'"},
        {"{0:{}", "opening brace"},
        {"{", "not closed"},
        {"{0 x}", "unexpected"},
        {"{99999999}", "too large"},
    };
    for (const auto& c : cases) {
        try {
            Format(c.format, 5);
            ADD_FAILURE() << c.format << " formatted";
        } catch (const FormatException& e) {
            const std::string message = e.what();
            // The message has to quote the whole format in single quotes as well as name the
            // problem.
            EXPECT_NE(message.find(std::string("'") + c.format + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
    // D and X apply to integers. A floating-point value is refused and not cut to a whole number.
    EXPECT_THROW(Format("{0:D}", 1.5), FormatException);
    EXPECT_THROW(Format("{0:X}", 1.5f), FormatException);
    EXPECT_THROW(Format("{0:ffffffff}", LocalTime(2024, 1, 1, 0, 0, 0, 0)), FormatException);
}

// Bool() supplies false and true, and the function below turns them into readable suffixes for the
// test names.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutHelper, UtilityTextFormat, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DefaultHelper") : std::string("NoHelper");
                         });

// Records what reaches the helper.
class RecordingHelper : public Utility::Text::ITextHelper {
public:
    // The vector belongs to the caller and must outlive the helper.
    explicit RecordingHelper(std::vector<FormatArg::Kind>* kinds) : m_kinds(kinds) {}
    std::string Format(std::string_view format, std::span<const FormatArg> args) override {
        for (const auto& arg : args)
            m_kinds->push_back(arg.GetKind());
        // Returning the format unchanged after a prefix shows that no placeholder was replaced on
        // the way.
        return "recorded " + std::string(format);
    }

private:
    std::vector<FormatArg::Kind>* m_kinds;
};

// Counts through a pointer, so ToString can stay const and the count can still be read after the
// temporary object is gone.
struct CountingObject {
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "counted";
    }
};

TEST(UtilityText, HelperReceivesArgumentsUnconverted) {
    std::vector<FormatArg::Kind> kinds;
    int toStringCalls = 0;
    Utility::Text::SetTextHelper(std::make_unique<RecordingHelper>(&kinds));
    // The format uses the first argument alone, yet all five must reach the helper, in the order
    // given.
    EXPECT_EQ(Format("{0}", 1, 2.5f, "t", CountingObject{&toStringCalls}, VovavAzuravLogLevel::Info), "recorded {0}");
    // Removed before the checks, so the helper can't outlive the vector it writes to.
    Utility::Text::SetTextHelper(nullptr);
    const std::vector<FormatArg::Kind> expected = {FormatArg::Kind::Signed, FormatArg::Kind::Float,
                                                   FormatArg::Kind::Text, FormatArg::Kind::Object,
                                                   FormatArg::Kind::Enum};
    EXPECT_EQ(kinds, expected);
    // Handing an object to the helper does not make its text; that would be left to the helper.
    EXPECT_EQ(toStringCalls, 0);
    EXPECT_EQ(Utility::Text::GetTextHelper(), nullptr);
}

TEST(UtilityText, ObjectTextIsMadeOnlyForUsedPlaceholders) {
    int toStringCalls = 0;
    // ToString runs once per placeholder, not once per argument: index 1 appears twice and gives
    // two calls, while the unused argument 0 adds none.
    EXPECT_EQ(Format("{1}{1}", CountingObject{&toStringCalls}, CountingObject{&toStringCalls}), "countedcounted");
    EXPECT_EQ(toStringCalls, 2);
}

TEST(UtilityText, InterfaceIsRegisteredByName) {
    // The registered name joins nested types with plus signs and has to match exactly.
    const engine::Type* type = engine::Type::Find("VovavAzurav.Utility+Text+ITextHelper");
    // Stops the test here on a failed lookup, as the next line uses the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsInterface());
}

} // namespace
