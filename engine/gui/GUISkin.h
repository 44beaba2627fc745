#pragma once
// The look of the immediate-mode GUI: a font scale and a few colours over the built-in look. A skin
// belongs to whoever made it; GUI::SetSkin only borrows it for the draws that follow.

#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/gui/Color32.h"

namespace engine {

// Style names that the layout widgets accept in place of their own style.
struct GUIStyles {
    static constexpr std::string_view Label = "label";   // plain text, no frame (a button drawn this way)
    static constexpr std::string_view Button = "button"; // the default of buttons
    static constexpr std::string_view Box = "box";       // a framed group
};

class GUISkin {
public:
    float fontScale = 1;                // multiplies the font size; above 0
    std::optional<Color32> textColor;   // none: the built-in text colour
    std::optional<Color32> windowColor; // background of windows; none: built-in
    std::optional<Color32> buttonColor; // background of buttons, toolbars and toggles; none: built-in

    // A skin from {"fontScale": 1.2, "textColor": "#rrggbbaa", "windowColor": ..., "buttonColor": ...}
    // (every key optional). Raises std::invalid_argument naming the key for a value of the wrong kind.
    static std::unique_ptr<GUISkin> FromJson(const nlohmann::json& data);
};

} // namespace engine
