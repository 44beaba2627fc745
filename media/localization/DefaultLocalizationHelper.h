#pragma once
// Maps the device language and language names to Language. Five names are registered before first use:
// English "English", ChineseSimplified "Chinese", ChineseTraditional "ChineseTraditional", Japanese
// "Japanese", Korean "Korean". Main thread.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "media/localization/DeviceLanguage.h"
#include "media/localization/Language.h"

namespace VovavAzurav {

class DefaultLocalizationHelper {
public:
    static constexpr const char* ZephResAssetNamePrefix = "Zeph_"; // prefix of the language text assets
    static constexpr const char* FallbackLanguageName = "English"; // name of every unregistered member

    // The device language as Language; Unspecified when the device cannot tell.
    static Language SystemLanguage();
    // The Language of a device language (Chinese and simplified Chinese both give ChineseSimplified,
    // Portuguese gives PortuguesePortugal, Unknown gives Unspecified).
    static Language FromDeviceLanguage(DeviceLanguage language);

    // Enters the pair in both maps; an empty name becomes the member's own name; a repeated key is replaced.
    static void RegisterLanguageMap(Language language, std::string_view str = {});
    // Unspecified for an empty name, the registered member for a registered name, else English.
    static Language GetLanguage(std::string_view str);
    // The registered name, else "English".
    static std::string GetLanguageStr(Language language);
    // The member's own name as written in the enumeration ("ChineseSimplified"); empty for a value outside it.
    static std::string_view MemberName(Language language);

    // Back to the five standard pairs; for tests.
    static void ResetLanguageMaps();

private:
    struct Maps {
        std::map<Language, std::string> s_LanguageMap;
        std::unordered_map<std::string, Language> s_LanguageStrMap;
    };
    static Maps& GetMaps();
    static void RegisterDefaults(Maps& maps);
};

} // namespace VovavAzurav
