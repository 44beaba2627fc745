#pragma once
// The HTML-style colour texts of the script utilities: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits
// in either case) and the colour names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia,
// white, silver, grey, gray, black, orange, brown, maroon, green, olive, navy, teal, aqua and magenta (any
// case).

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace ui_extension_detail {

// The colour of the text; none when it is not one of the forms above.
std::optional<engine::Color> ParseHtmlColor(std::string_view text);
// Upper-case hex digits, channels clamped to 0..1 and rounded to 0..255: "RRGGBBAA" or, without alpha,
// "RRGGBB".
std::string ToHtmlString(engine::Color color, bool withAlpha);

} // namespace ui_extension_detail
