#pragma once
// The categories that the audio module plays in.

#include <cstdint>

namespace VovavAzurav {

enum class AudioType : int32_t {
    Sound = 0,
    UISound = 1,
    Music = 2,
    Voice = 3,
    Max = 4, // the number of categories
};

// "Sound", "UISound", "Music", "Voice"; "Max" for the count and anything else.
const char* AudioTypeName(AudioType type);

} // namespace VovavAzurav
