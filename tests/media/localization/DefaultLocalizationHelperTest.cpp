/*
 * Checks the conversions between language names, Language members, device languages and POSIX
 * locale names, mostly through tables of expected pairs. The name maps and the device source are
 * static and shared by the whole process, so the fixture puts both back after each test. The
 * locale test changes neither of them and therefore runs without the fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "media/localization/DefaultLocalizationHelper.h"
#include "media/localization/DeviceLanguage.h"

namespace {

using VovavAzurav::DefaultLocalizationHelper;
using VovavAzurav::DeviceLanguage;
using VovavAzurav::DeviceLanguageSource;
using VovavAzurav::Language;

class DefaultLocalizationHelperTest : public ::testing::Test {
protected:
    // Without the reset, German registered by one test would still return "German" in the test of
    // the standard pairs, which expects "English" for it.
    void TearDown() override {
        DefaultLocalizationHelper::ResetLanguageMaps();
        DeviceLanguageSource::SetSource(nullptr);
    }
};

TEST_F(DefaultLocalizationHelperTest, NamesAndMembersOfTheStandardPairs) {
    // The name "Chinese" belongs to the member ChineseSimplified, so names and members cannot be
    // derived from each other by spelling.
    const struct {
        const char* name;
        Language language;
    } cases[] = {{"Chinese", Language::ChineseSimplified},
                 {"ChineseTraditional", Language::ChineseTraditional},
                 {"English", Language::English},
                 {"Japanese", Language::Japanese},
                 {"Korean", Language::Korean}};
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultLocalizationHelper::GetLanguage(c.name), c.language) << c.name;
        EXPECT_EQ(DefaultLocalizationHelper::GetLanguageStr(c.language), c.name) << c.name;
    }
    // An empty name means that no language was chosen and gives Unspecified, while an unknown name
    // falls back to English.
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguage(""), Language::Unspecified);
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguage("Klingon"), Language::English);
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguage("ChineseSimplified"),
              Language::English); // member name, not registered
    // Members without a registered name also give "English", so a round trip can lose the
    // language: German becomes "English" and comes back as English.
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguageStr(Language::German), "English");
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguageStr(Language::Unspecified), "English");
}

TEST_F(DefaultLocalizationHelperTest, RegisteringUsesTheMemberNameForAnEmptyNameAndReplacesARepeatedKey) {
    // With no name argument the member's own name is registered, and both directions of the lookup
    // work at once.
    DefaultLocalizationHelper::RegisterLanguageMap(Language::German);
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguageStr(Language::German), "German");
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguage("German"), Language::German);

    // Registering a member again replaces its name, here "Chinese" by "zh-Hans".
    DefaultLocalizationHelper::RegisterLanguageMap(Language::ChineseSimplified, "zh-Hans");
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguageStr(Language::ChineseSimplified), "zh-Hans");
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguage("zh-Hans"), Language::ChineseSimplified);

    // Two members under one name: the later registration wins the lookup by name, so the order of
    // these two calls decides the result.
    DefaultLocalizationHelper::RegisterLanguageMap(Language::PortugueseBrazil, "Portuguese");
    DefaultLocalizationHelper::RegisterLanguageMap(Language::PortuguesePortugal, "Portuguese");
    EXPECT_EQ(DefaultLocalizationHelper::GetLanguage("Portuguese"), Language::PortuguesePortugal);
}

TEST_F(DefaultLocalizationHelperTest, DeviceLanguagesMapToTheirMembers) {
    // Lists the pairs whose names differ along with some plain ones. Chinese without a script
    // counts as simplified, and Portuguese without a region as that of Portugal.
    const struct {
        DeviceLanguage device;
        Language language;
    } cases[] = {{DeviceLanguage::Chinese, Language::ChineseSimplified},
                 {DeviceLanguage::ChineseSimplified, Language::ChineseSimplified},
                 {DeviceLanguage::ChineseTraditional, Language::ChineseTraditional},
                 {DeviceLanguage::Portuguese, Language::PortuguesePortugal},
                 {DeviceLanguage::SerboCroatian, Language::SerboCroatian},
                 {DeviceLanguage::German, Language::German},
                 {DeviceLanguage::Vietnamese, Language::Vietnamese},
                 {DeviceLanguage::Afrikaans, Language::Afrikaans},
                 {DeviceLanguage::Unknown, Language::Unspecified}};
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultLocalizationHelper::FromDeviceLanguage(c.device), c.language) << static_cast<int>(c.device);
    }
    // Every device language lands on a member of the same name, except the Chinese and Portuguese ones above.
    const std::set<Language> neverResults = {
        Language::Albanian,         Language::Croatian,        Language::Georgian,
        Language::Macedonian,       Language::Malayalam,       Language::Persian,
        Language::PortugueseBrazil, Language::SerbianCyrillic, Language::SerbianLatin};
    std::set<Language> seen;
    // Walks the numeric values, which relies on Unknown being the lowest and Vietnamese the
    // highest with no gaps between. A device language added after Vietnamese would not be visited
    // until the bound is moved.
    for (int d = static_cast<int>(DeviceLanguage::Unknown); d <= static_cast<int>(DeviceLanguage::Vietnamese); ++d) {
        const Language language = DefaultLocalizationHelper::FromDeviceLanguage(static_cast<DeviceLanguage>(d));
        EXPECT_FALSE(neverResults.contains(language)) << d;
        if (language != Language::Unspecified) {
            EXPECT_FALSE(DefaultLocalizationHelper::MemberName(language).empty());
        } else {
            // Unspecified is reserved for an unknown device language; any other value landing
            // there would be a missing mapping.
            EXPECT_EQ(d, static_cast<int>(DeviceLanguage::Unknown));
        }
        seen.insert(language);
    }
    // With nine members never produced, 51 - 9 leaves 42 distinct results. A new Language member
    // changes the 51 and needs either a device language or an entry in neverResults.
    EXPECT_EQ(seen.size(), 51u - neverResults.size()); // all other members, Unspecified included
}

TEST_F(DefaultLocalizationHelperTest, SystemLanguageFollowsTheDeviceSource) {
    DeviceLanguageSource::SetSource([] { return DeviceLanguage::ChineseTraditional; });
    EXPECT_EQ(DefaultLocalizationHelper::SystemLanguage(), Language::ChineseTraditional);
    // Replacing the source changes the next answer, so the system language is not remembered from
    // the first query.
    DeviceLanguageSource::SetSource([] { return DeviceLanguage::Unknown; });
    EXPECT_EQ(DefaultLocalizationHelper::SystemLanguage(), Language::Unspecified);
}

TEST(DeviceLanguageSource, ReadsPosixLocaleNames) {
    // The region picks the Chinese script: CN and SG are simplified, TW and HK traditional, and a
    // bare "zh" stays undecided. Encodings such as ".UTF-8" and modifiers such as "@latin" do not
    // matter, nor does letter case, as "JA_jp" shows. "C", "POSIX", an empty name and unknown
    // codes give Unknown.
    const struct {
        const char* locale;
        DeviceLanguage language;
    } cases[] = {{"de_DE.UTF-8", DeviceLanguage::German},
                 {"zh_CN.UTF-8", DeviceLanguage::ChineseSimplified},
                 {"zh_SG", DeviceLanguage::ChineseSimplified},
                 {"zh_TW.UTF-8", DeviceLanguage::ChineseTraditional},
                 {"zh_HK", DeviceLanguage::ChineseTraditional},
                 {"zh", DeviceLanguage::Chinese},
                 {"pt_BR.UTF-8", DeviceLanguage::Portuguese},
                 {"en", DeviceLanguage::English},
                 {"nb_NO.UTF-8", DeviceLanguage::Norwegian},
                 {"sr_RS@latin", DeviceLanguage::SerboCroatian},
                 {"JA_jp", DeviceLanguage::Japanese},
                 {"C", DeviceLanguage::Unknown},
                 {"POSIX", DeviceLanguage::Unknown},
                 {"C.UTF-8", DeviceLanguage::Unknown},
                 {"", DeviceLanguage::Unknown},
                 {"xx_YY", DeviceLanguage::Unknown}};
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceLanguageSource::FromLocaleName(c.locale), c.language) << c.locale;
    }
}

} // namespace
