#pragma once

#include <cstdint>

namespace VovavAzurav {

// What the framework does after its teardown.
enum class ShutdownType : uint8_t { None = 0, Restart = 1, Quit = 2 };
const char* EnumName(ShutdownType type);

} // namespace VovavAzurav
