/*
 * Translates between device languages, Language values and registered names, using two maps held
 * in one static object. A device language goes through a fixed switch to a Language, and
 * GetLanguageStr then gives the name under which that language is registered. GetLanguage goes the
 * other way, from name to Language. Registration and reset change the same shared maps without a
 * lock, so a change is seen by every later lookup. The two lookups fall back to English, so a
 * round trip through an unregistered language does not return the value it started from.
 */
#include "media/localization/DefaultLocalizationHelper.h"

#include <array>

namespace VovavAzurav {

namespace {
// Indexed by the numeric value of Language, so the order must follow the enumeration exactly:
// ChineseSimplified is 8, and element 8 is "ChineseSimplified". A new language goes in at the same
// position in both places.
constexpr std::array<std::string_view, 51> kMemberNames = {"Unspecified",
                                                           "Afrikaans",
                                                           "Albanian",
                                                           "Arabic",
                                                           "Basque",
                                                           "Belarusian",
                                                           "Bulgarian",
                                                           "Catalan",
                                                           "ChineseSimplified",
                                                           "ChineseTraditional",
                                                           "Croatian",
                                                           "Czech",
                                                           "Danish",
                                                           "Dutch",
                                                           "English",
                                                           "Estonian",
                                                           "Faroese",
                                                           "Finnish",
                                                           "French",
                                                           "Georgian",
                                                           "German",
                                                           "Greek",
                                                           "Hebrew",
                                                           "Hungarian",
                                                           "Icelandic",
                                                           "Indonesian",
                                                           "Italian",
                                                           "Japanese",
                                                           "Korean",
                                                           "Latvian",
                                                           "Lithuanian",
                                                           "Macedonian",
                                                           "Malayalam",
                                                           "Norwegian",
                                                           "Persian",
                                                           "Polish",
                                                           "PortugueseBrazil",
                                                           "PortuguesePortugal",
                                                           "Romanian",
                                                           "Russian",
                                                           "SerboCroatian",
                                                           "SerbianCyrillic",
                                                           "SerbianLatin",
                                                           "Slovak",
                                                           "Slovenian",
                                                           "Spanish",
                                                           "Swedish",
                                                           "Thai",
                                                           "Turkish",
                                                           "Ukrainian",
                                                           "Vietnamese"};
// Ties the declared length to the last member: Vietnamese is 50, so the array has 50 + 1 = 51
// elements. The order of the names is not checked here.
static_assert(kMemberNames.size() == static_cast<size_t>(Language::Vietnamese) + 1);

// Writes one pair into both maps. Each map replaces by its own key, so giving a language a second
// name keeps the first one as an alias: after English is entered again as "en", both "English" and
// "en" lead to English, while the language itself now reads "en". If two languages share a name,
// both keep it, but the name leads to the one entered last.
void Enter(std::map<Language, std::string>& byLanguage, std::unordered_map<std::string, Language>& byName,
           Language language, std::string_view str) {
    std::string name(str.empty() ? DefaultLocalizationHelper::MemberName(language) : str);
    // The copy has to come before the next statement, which moves the string away into the other
    // map's key.
    byLanguage[language] = name;
    byName[std::move(name)] = language;
}
} // namespace

// A function-local static is built on the first call, so the maps can be used even while other
// static objects are still being initialised.
DefaultLocalizationHelper::Maps& DefaultLocalizationHelper::GetMaps() {
    // The lambda registers the defaults before the reference is handed out, so no caller can see
    // empty maps on first use. It fills the local m directly, since calling GetMaps here would
    // re-enter the initialisation.
    static Maps maps = [] {
        Maps m;
        RegisterDefaults(m);
        return m;
    }();
    return maps;
}

void DefaultLocalizationHelper::RegisterDefaults(Maps& maps) {
    Enter(maps.s_LanguageMap, maps.s_LanguageStrMap, Language::English, "English");
    // The registered name differs from the member name here: "Chinese" leads to ChineseSimplified,
    // whereas "ChineseSimplified" is not a key and so GetLanguage answers English for it until
    // someone registers it.
    Enter(maps.s_LanguageMap, maps.s_LanguageStrMap, Language::ChineseSimplified, "Chinese");
    Enter(maps.s_LanguageMap, maps.s_LanguageStrMap, Language::ChineseTraditional, "ChineseTraditional");
    Enter(maps.s_LanguageMap, maps.s_LanguageStrMap, Language::Japanese, "Japanese");
    Enter(maps.s_LanguageMap, maps.s_LanguageStrMap, Language::Korean, "Korean");
}

// Assigns into the existing object instead of replacing it, so references obtained from GetMaps
// stay valid, though iterators into the old maps do not. Names added through RegisterLanguageMap
// are gone afterwards.
void DefaultLocalizationHelper::ResetLanguageMaps() {
    Maps& maps = GetMaps();
    maps = Maps{};
    RegisterDefaults(maps);
}

Language DefaultLocalizationHelper::SystemLanguage() { return FromDeviceLanguage(DeviceLanguageSource::Current()); }

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new DeviceLanguage member. A value without a case ends at the return below the switch.
Language DefaultLocalizationHelper::FromDeviceLanguage(DeviceLanguage language) {
    switch (language) {
    case DeviceLanguage::Afrikaans:
        return Language::Afrikaans;
    case DeviceLanguage::Arabic:
        return Language::Arabic;
    case DeviceLanguage::Basque:
        return Language::Basque;
    case DeviceLanguage::Belarusian:
        return Language::Belarusian;
    case DeviceLanguage::Bulgarian:
        return Language::Bulgarian;
    case DeviceLanguage::Catalan:
        return Language::Catalan;
    // The device gave no script or territory, so the simplified form is chosen.
    case DeviceLanguage::Chinese:
        return Language::ChineseSimplified;
    case DeviceLanguage::ChineseSimplified:
        return Language::ChineseSimplified;
    case DeviceLanguage::ChineseTraditional:
        return Language::ChineseTraditional;
    case DeviceLanguage::Czech:
        return Language::Czech;
    case DeviceLanguage::Danish:
        return Language::Danish;
    case DeviceLanguage::Dutch:
        return Language::Dutch;
    case DeviceLanguage::English:
        return Language::English;
    case DeviceLanguage::Estonian:
        return Language::Estonian;
    case DeviceLanguage::Faroese:
        return Language::Faroese;
    case DeviceLanguage::Finnish:
        return Language::Finnish;
    case DeviceLanguage::French:
        return Language::French;
    case DeviceLanguage::German:
        return Language::German;
    case DeviceLanguage::Greek:
        return Language::Greek;
    case DeviceLanguage::Hebrew:
        return Language::Hebrew;
    case DeviceLanguage::Hungarian:
        return Language::Hungarian;
    case DeviceLanguage::Icelandic:
        return Language::Icelandic;
    case DeviceLanguage::Indonesian:
        return Language::Indonesian;
    case DeviceLanguage::Italian:
        return Language::Italian;
    case DeviceLanguage::Japanese:
        return Language::Japanese;
    case DeviceLanguage::Korean:
        return Language::Korean;
    case DeviceLanguage::Latvian:
        return Language::Latvian;
    case DeviceLanguage::Lithuanian:
        return Language::Lithuanian;
    case DeviceLanguage::Norwegian:
        return Language::Norwegian;
    case DeviceLanguage::Polish:
        return Language::Polish;
    // DeviceLanguage has a single Portuguese, so this switch can't produce PortugueseBrazil.
    case DeviceLanguage::Portuguese:
        return Language::PortuguesePortugal;
    case DeviceLanguage::Romanian:
        return Language::Romanian;
    case DeviceLanguage::Russian:
        return Language::Russian;
    case DeviceLanguage::SerboCroatian:
        return Language::SerboCroatian;
    case DeviceLanguage::Slovak:
        return Language::Slovak;
    case DeviceLanguage::Slovenian:
        return Language::Slovenian;
    case DeviceLanguage::Spanish:
        return Language::Spanish;
    case DeviceLanguage::Swedish:
        return Language::Swedish;
    case DeviceLanguage::Thai:
        return Language::Thai;
    case DeviceLanguage::Turkish:
        return Language::Turkish;
    case DeviceLanguage::Ukrainian:
        return Language::Ukrainian;
    case DeviceLanguage::Vietnamese:
        return Language::Vietnamese;
    case DeviceLanguage::Unknown:
        break;
    }
    return Language::Unspecified;
}

// With the default empty name the member name is used: registering German alone enters "German",
// after which GetLanguage("German") gives German instead of the English fallback.
void DefaultLocalizationHelper::RegisterLanguageMap(Language language, std::string_view str) {
    Maps& maps = GetMaps();
    Enter(maps.s_LanguageMap, maps.s_LanguageStrMap, language, str);
}

// The match is exact and case-sensitive: "Japanese" gives Japanese, but "japanese" falls through
// to English. Callers therefore can't tell an unknown name from the real English by the result.
Language DefaultLocalizationHelper::GetLanguage(std::string_view str) {
    if (str.empty()) return Language::Unspecified;
    const Maps& maps = GetMaps();
    // The map is keyed by std::string and has no transparent hash, so the view must be turned into
    // a string for the lookup.
    const auto it = maps.s_LanguageStrMap.find(std::string(str));
    return it != maps.s_LanguageStrMap.end() ? it->second : Language::English;
}

// Returns a copy, which stays usable after a later registration or reset. Unspecified has no
// default entry, so it too reads "English" unless it has been registered.
std::string DefaultLocalizationHelper::GetLanguageStr(Language language) {
    const Maps& maps = GetMaps();
    const auto it = maps.s_LanguageMap.find(language);
    return it != maps.s_LanguageMap.end() ? it->second : std::string(FallbackLanguageName);
}

// The returned view points at a string literal, so it never dangles.
std::string_view DefaultLocalizationHelper::MemberName(Language language) {
    const auto index = static_cast<size_t>(language);
    // The index is unsigned, so the upper bound is the only check needed: 50 gives "Vietnamese"
    // and 51 gives an empty view.
    return index < kMemberNames.size() ? kMemberNames[index] : std::string_view();
}

} // namespace VovavAzurav
