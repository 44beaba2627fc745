/*
 * Covers the in-memory store: how typed values become text and come back, which number texts are
 * accepted, what absent names return, and the order of names. The fixture's captured log shows
 * when a warning is raised. The last test switches the process to German number formatting, which
 * is global state, so it saves both the C and the C++ locale first and puts them back at its end.
 */
#include "framework/setting/DefaultSetting.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"
#include "tests/framework/module/FrameworkTestScene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace VovavAzurav;

// glibc keeps a few bytes of a LOCPATH locale's search path for good; that is not ours to free.
struct GlibcLocaleLeakIgnored {
#if defined(__SANITIZE_ADDRESS__)
    // The constructor and destructor pair the two calls, so leak tracking resumes on each way out
    // of the scope, the skip included.
    GlibcLocaleLeakIgnored() { __lsan_disable(); }
    ~GlibcLocaleLeakIgnored() { __lsan_enable(); }
#endif
};
using engine::LogType;
using framework_test::WarningLine;

class DefaultSettingTest : public framework_test::FrameworkTestScene {};

TEST_F(DefaultSettingTest, TypedValuesAreStoredAsTextAndParsedBack) {
    DefaultSetting s;
    s.SetBool("A", true);
    EXPECT_EQ(s.GetString("A", ""), "1");
    EXPECT_EQ(s.GetInt("A"), 1);
    s.SetBool("A", false);
    EXPECT_EQ(s.GetString("A", ""), "0");
    s.SetString("A", "7");
    // A bool is read through the number, and a value other than 0, here 7, counts as true.
    EXPECT_TRUE(s.GetBool("A"));
    s.SetInt("N", -42);
    EXPECT_EQ(s.GetString("N", ""), "-42");
    s.SetFloat("F", 1.5f);
    EXPECT_EQ(s.GetString("F", ""), "1.5");
    s.SetFloat("F", 1.0f / 3);
    EXPECT_EQ(s.GetString("F", ""), "0.3333333");
    // The nearest float is 123456792; seven significant digits round it to 123456800, so the text
    // does not keep each float exactly.
    s.SetFloat("F", 123456789.0f);
    EXPECT_FLOAT_EQ(s.GetFloat("F"), 123456800.0f);
}

TEST_F(DefaultSettingTest, NumberTextsFollowTheInvariantRules) {
    struct IntCase {
        const char* text;
        int value;
    };
    for (const auto& c :
         {IntCase{" 12 ", 12}, IntCase{"+5", 5}, IntCase{"-0", 0}, IntCase{"\t-2147483648\n", INT32_MIN}})
        EXPECT_EQ(DefaultSetting::ParseInt(c.text), c.value) << c.text;
    // 2147483648 is one above the largest int and is refused instead of wrapping. White space is
    // allowed around the number but not inside it.
    for (const char* bad : {"", " ", "x", "1.5", "1,5", "+-1", "++1", "2147483648", "1 2"})
        EXPECT_THROW(DefaultSetting::ParseInt(bad), FormatException) << bad;

    struct FloatCase {
        const char* text;
        float value;
    };
    for (const auto& c : {FloatCase{"1.5", 1.5f}, FloatCase{" -0.25 ", -0.25f}, FloatCase{"+1e3", 1000.0f},
                          FloatCase{"1E-05", 1e-5f}, FloatCase{"7", 7.0f}})
        EXPECT_FLOAT_EQ(DefaultSetting::ParseFloat(c.text), c.value) << c.text;
    // 0x10 is in the list because strtof would take it as hexadecimal 16.
    for (const char* bad : {"", "1,5", "x", "1.5.1", "0x10"})
        EXPECT_THROW(DefaultSetting::ParseFloat(bad), FormatException) << bad;

    DefaultSetting s;
    s.SetString("A", "x");
    EXPECT_THROW(s.GetBool("A"), FormatException);
    // The default stands in for an absent name only; a stored text that is no number throws even
    // when a default is given.
    EXPECT_THROW(s.GetFloat("A", 1), FormatException);
}

TEST_F(DefaultSettingTest, AbsentNamesWarnOnlyWithoutADefault) {
    DefaultSetting s;
    EXPECT_FLOAT_EQ(s.GetFloat("Debugger.Window.Scale", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("x", "d"), "d");
    EXPECT_TRUE(Messages(LogType::Warning).empty());
    EXPECT_FLOAT_EQ(s.GetFloat("Debugger.Window.Scale"), 0.0f);
    EXPECT_TRUE(Logged(LogType::Warning, WarningLine("Setting 'Debugger.Window.Scale' is not exist.")));
    EXPECT_FALSE(s.GetBool("b"));
    EXPECT_EQ(s.GetInt("i"), 0);
    EXPECT_FALSE(s.GetString("t").has_value());
    // One warning for each of the four reads without a default; the two reads with one added none.
    EXPECT_EQ(Messages(LogType::Warning).size(), 4u);
}

TEST_F(DefaultSettingTest, NamesFollowOrdinalUtf16Order) {
    DefaultSetting s;
    // UTF-16 puts U+1F600 (a surrogate pair, D83D DE00) before U+FF01, though its UTF-8 bytes sort after.
    for (const char* name : {"b", "B", "a", "\xEF\xBC\x81", "\xF0\x9F\x98\x80", "\xC3\xA9", "ab"})
        s.SetInt(name, 1);
    // By first UTF-16 unit the order is 0042, 0061, 0061, 0062, 00E9, D83D, FF01, and "a" precedes
    // "ab" as its prefix.
    const std::vector<std::string> expected = {"B", "a", "ab", "b", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBC\x81"};
    EXPECT_EQ(s.GetAllSettingNames(), expected);
    std::vector<std::string> results = {"old"};
    s.GetAllSettingNames(&results);
    // The earlier entry "old" is gone, so the vector is replaced and not appended to.
    EXPECT_EQ(results, expected);
    try {
        s.GetAllSettingNames(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const VovavAzuravException& e) {
        EXPECT_EQ(std::string(e.what()), "Results is invalid.");
    }
    // Bytes that are not UTF-8 still order strictly: distinct keys stay distinct.
    s.SetInt(std::string("\xFF", 1), 1);
    s.SetInt(std::string("\xC3", 1), 2);
    // Seven names plus two. If both bad bytes were decoded to the same replacement character, the
    // second would overwrite the first and the count would be 8.
    EXPECT_EQ(s.Count(), 9);
    EXPECT_EQ(s.GetAllSettingNames().back(), std::string("\xFF", 1));
    EXPECT_TRUE(s.RemoveSetting("a"));
    EXPECT_FALSE(s.RemoveSetting("a"));
}

// Makes a German number culture the C locale's LC_NUMERIC; returns its name, or empty when none can be
// had. Without an installed one, a locale holding only German numbers is built into `folder` (quick:
// ASCII characters, no collation).
std::string UseGermanNumbers(const std::filesystem::path& folder) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) return "de_DE.UTF-8";
    const std::filesystem::path source = folder / "numbers.def";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before localedef reads it.
    std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_NUMERIC\ncopy \"de_DE\"\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                                (folder / "de_DE").string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str()); // warns about the categories left out
    // The exit status can not decide, as warnings affect it too; the presence of the compiled
    // category does.
    if (!std::filesystem::exists(folder / "de_DE" / "LC_NUMERIC")) return "";
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE") != nullptr ? "de_DE" : "";
}

TEST_F(DefaultSettingTest, NumbersIgnoreTheDeviceCulture) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("setting_locale_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    const std::locale savedCpp;
    // Has to exist before UseGermanNumbers, whose setlocale call makes the allocations to be
    // ignored.
    const GlibcLocaleLeakIgnored ignoreLocaleLeak;
    const std::string german = UseGermanNumbers(folder);
    if (german.empty()) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "no German locale can be made here";
    }
    std::locale::global(std::locale(std::locale::classic(), german.c_str(), std::locale::numeric));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5"); // the culture is really in force

    DefaultSetting s;
    s.SetFloat("Debugger.Window.Scale", 1.5f);
    s.SetFloat("Debugger.Icon.X", -1234.5f);
    EXPECT_EQ(s.GetString("Debugger.Window.Scale", ""), "1.5");
    EXPECT_EQ(s.GetString("Debugger.Icon.X", ""), "-1234.5");
    EXPECT_FLOAT_EQ(s.GetFloat("Debugger.Window.Scale"), 1.5f);
    s.SetString("comma", "1,5");
    EXPECT_THROW(s.GetFloat("comma"), FormatException);

    std::locale::global(savedCpp);
    // Comes after the C++ restore, because std::locale::global with a named locale also sets the C
    // locale.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
}

} // namespace
