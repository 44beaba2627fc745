#pragma once
// Window layers. A window's layer is kept as a plain integer, so any integer works; these five are in use.

#include <cstdint>

namespace VovavAzurav {

enum class UILayer : int32_t {
    Bottom = 0,
    UI = 1,
    Top = 2,
    Tips = 3,
    System = 4,
};

} // namespace VovavAzurav
