#pragma once
// The language the device is set to, as the device names it. The engine reports no device language, so
// it is read from the process locale (LC_ALL, else LC_MESSAGES, else LANG, as "ll[_CC][.codeset][@mod]")
// unless a source is installed (tests, platform bridges).

#include <functional>
#include <string_view>

namespace VovavAzurav {

enum class DeviceLanguage {
    Unknown = 0,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese
};

class DeviceLanguageSource {
public:
    // The device's language: the installed source's answer, else the process locale's.
    static DeviceLanguage Current();
    // Replaces the source; null goes back to the process locale.
    static void SetSource(std::function<DeviceLanguage()> source);
    // The language of a POSIX locale name; Unknown for "C", "POSIX", empty or unrecognised names.
    static DeviceLanguage FromLocaleName(std::string_view locale);
};

} // namespace VovavAzurav
