/*
 * Finds the device language, either by asking an installed callback or by parsing a locale name
 * from the environment. Current makes that choice on each call and caches nothing, so a new source
 * or a changed variable takes effect on the next call. Parsing cuts the name into a language code
 * and a territory, treats Chinese separately and looks up the rest in a table.
 */
#include "media/localization/DeviceLanguage.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace VovavAzurav {

namespace {
// A function-local static, so a source can be installed during static initialisation. It starts
// out empty, which selects the process locale.
std::function<DeviceLanguage()>& Source() {
    static std::function<DeviceLanguage()> source;
    return source;
}

// Codes must be lower case, because the parsed code is lowered before the comparison.
struct CodeLanguage {
    std::string_view code; // ISO 639 language code as locales write it
    DeviceLanguage language;
};

// Chinese is told apart by its territory below.
constexpr CodeLanguage kCodes[] = {
    {"af", DeviceLanguage::Afrikaans},     {"ar", DeviceLanguage::Arabic},        {"eu", DeviceLanguage::Basque},
    {"be", DeviceLanguage::Belarusian},    {"bg", DeviceLanguage::Bulgarian},     {"ca", DeviceLanguage::Catalan},
    {"cs", DeviceLanguage::Czech},         {"da", DeviceLanguage::Danish},        {"nl", DeviceLanguage::Dutch},
    {"en", DeviceLanguage::English},       {"et", DeviceLanguage::Estonian},      {"fo", DeviceLanguage::Faroese},
    {"fi", DeviceLanguage::Finnish},       {"fr", DeviceLanguage::French},        {"de", DeviceLanguage::German},
    {"el", DeviceLanguage::Greek},         {"he", DeviceLanguage::Hebrew},        {"iw", DeviceLanguage::Hebrew},
    {"hu", DeviceLanguage::Hungarian},     {"is", DeviceLanguage::Icelandic},     {"id", DeviceLanguage::Indonesian},
    {"in", DeviceLanguage::Indonesian},    {"it", DeviceLanguage::Italian},       {"ja", DeviceLanguage::Japanese},
    {"ko", DeviceLanguage::Korean},        {"lv", DeviceLanguage::Latvian},       {"lt", DeviceLanguage::Lithuanian},
    {"nb", DeviceLanguage::Norwegian},     {"nn", DeviceLanguage::Norwegian},     {"no", DeviceLanguage::Norwegian},
    {"pl", DeviceLanguage::Polish},        {"pt", DeviceLanguage::Portuguese},    {"ro", DeviceLanguage::Romanian},
    {"ru", DeviceLanguage::Russian},       {"sh", DeviceLanguage::SerboCroatian}, {"sr", DeviceLanguage::SerboCroatian},
    {"hr", DeviceLanguage::SerboCroatian}, {"bs", DeviceLanguage::SerboCroatian}, {"sk", DeviceLanguage::Slovak},
    {"sl", DeviceLanguage::Slovenian},     {"es", DeviceLanguage::Spanish},       {"sv", DeviceLanguage::Swedish},
    {"th", DeviceLanguage::Thai},          {"tr", DeviceLanguage::Turkish},       {"uk", DeviceLanguage::Ukrainian},
    {"vi", DeviceLanguage::Vietnamese},
};

// Changes ASCII letters only and, unlike std::tolower, does not depend on the C locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

DeviceLanguage FromProcessLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides, even if its value is not recognised: LC_ALL=C with
        // LANG=de_DE gives Unknown, not German.
        if (value != nullptr && *value != '\0') return DeviceLanguageSource::FromLocaleName(value);
    }
    return DeviceLanguage::Unknown;
}
} // namespace

DeviceLanguage DeviceLanguageSource::Current() {
    const auto& source = Source();
    return source ? source() : FromProcessLocale();
}

void DeviceLanguageSource::SetSource(std::function<DeviceLanguage()> source) { Source() = std::move(source); }

DeviceLanguage DeviceLanguageSource::FromLocaleName(std::string_view locale) {
    // Drop the codeset and modifier: "zh_TW.UTF-8@x" -> "zh_TW".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Accepts both separators, so "zh_TW" and "zh-Hant" are each split after "zh".
    const size_t split = locale.find_first_of("_-");
    const std::string code = Lower(locale.substr(0, split));
    // Without the npos test, split + 1 would wrap to 0 and a bare "de" would become its own
    // territory.
    const std::string territory = split == std::string_view::npos ? std::string() : Lower(locale.substr(split + 1));

    if (code == "zh") {
        if (territory == "cn" || territory == "sg" || territory == "hans") return DeviceLanguage::ChineseSimplified;
        if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant")
            return DeviceLanguage::ChineseTraditional;
        // A bare "zh", or a territory not listed above, stays undecided between the two scripts.
        return DeviceLanguage::Chinese;
    }
    // Territory plays no part from here on: "pt_BR" and "pt_PT" both give Portuguese.
    for (const CodeLanguage& entry : kCodes) {
        if (entry.code == code) return entry.language;
    }
    return DeviceLanguage::Unknown;
}

} // namespace VovavAzurav
