/*
 * Turns an audio category into its fixed English name, with one shared fallback for Max and values
 * outside the enumeration.
 */
#include "media/audio/AudioType.h"

namespace VovavAzurav {

const char* AudioTypeName(AudioType type) {
    switch (type) {
    case AudioType::Sound:
        return "Sound";
    case AudioType::UISound:
        return "UISound";
    case AudioType::Music:
        return "Music";
    case AudioType::Voice:
        return "Voice";
    default:
        return "Max";
    }
}

} // namespace VovavAzurav
