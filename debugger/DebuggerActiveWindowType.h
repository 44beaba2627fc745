#pragma once
// When the debugger overlay is enabled at start (and whether the error-log window is used).

#include <cstdint>

namespace VovavAzurav {

enum class DebuggerActiveWindowType : uint8_t {
    AlwaysOpen = 0,
    OnlyOpenWhenDevelopment = 1, // in a development build
    OnlyOpenInEditor = 2,        // inside the editor
    AlwaysClose = 3,
};

} // namespace VovavAzurav
