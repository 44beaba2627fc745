/*
 * Defines the language values shared by the localization code; the numbers also serve as indexes
 * into a name table, so order matters.
 */
#pragma once

#include <cstdint>

namespace VovavAzurav {

// Languages, by their fixed byte values.
enum class Language : uint8_t {
    Unspecified = 0, Afrikaans, Albanian, Arabic, Basque, Belarusian, Bulgarian, Catalan, ChineseSimplified,
    ChineseTraditional, Croatian, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, Georgian, German,
    Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Macedonian,
    Malayalam, Norwegian, Persian, Polish, PortugueseBrazil, PortuguesePortugal, Romanian, Russian, SerboCroatian,
    SerbianCyrillic, SerbianLatin, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese
};
// Fails the build if a member is added or removed before Vietnamese without adjusting this number.
static_assert(static_cast<int>(Language::Vietnamese) == 50);

} // namespace VovavAzurav
