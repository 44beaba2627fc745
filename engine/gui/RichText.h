#pragma once
// Rich-text tags of GUI labels: <b>, <i>, <color=#rrggbb>, <color=#rrggbbaa>, <color=name> and <size=n>,
// each closed by its own end tag. A tag that is not recognised, or an end tag with no matching open tag,
// stays in the text as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Color32.h"

namespace engine {

// One stretch of text with the same look.
struct RichTextRun {
    std::string text;
    std::optional<Color32> color; // none: the style's text colour
    bool bold = false;
    bool italic = false;
    std::optional<int> size; // font size in GUI units; none: the style's size
    bool operator==(const RichTextRun&) const = default;
};

class RichText {
public:
    // The runs of `text`, in order; runs are never empty (an empty text gives no runs).
    static std::vector<RichTextRun> Parse(std::string_view text);
    // The text without its recognised tags.
    static std::string Strip(std::string_view text);
    // A colour name or "#rrggbb" / "#rrggbbaa" (hex digits of either case); none when not a colour.
    static std::optional<Color32> ParseColor(std::string_view value);
};

} // namespace engine
