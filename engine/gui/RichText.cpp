/*
 * Turns tagged text into runs that each have one look. Parse walks the text once, asks ReadTag at
 * each '<' whether a known tag starts there, and keeps a list of open tags from which the current
 * look is rebuilt after each change. Strip joins the texts of those runs, so it drops exactly the
 * tags that Parse acts on. ParseColor serves the colour tags.
 */
#include "engine/gui/RichText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace engine {

namespace {

constexpr uint8_t kOpaque = 255;
constexpr size_t kRgbDigits = 6;
constexpr size_t kRgbaDigits = 8;
constexpr int kHexBase = 16;

struct NamedColor {
    std::string_view name;
    Color32 color;
};

// The colour names that rich text accepts.
constexpr std::array kNamedColors = {
    NamedColor{"aqua", {0, 255, 255, kOpaque}},        NamedColor{"black", {0, 0, 0, kOpaque}},
    NamedColor{"blue", {0, 0, 255, kOpaque}},          NamedColor{"brown", {165, 42, 42, kOpaque}},
    NamedColor{"cyan", {0, 255, 255, kOpaque}},        NamedColor{"darkblue", {0, 0, 160, kOpaque}},
    NamedColor{"fuchsia", {255, 0, 255, kOpaque}},     NamedColor{"green", {0, 128, 0, kOpaque}},
    NamedColor{"grey", {128, 128, 128, kOpaque}},      NamedColor{"gray", {128, 128, 128, kOpaque}},
    NamedColor{"lightblue", {173, 216, 230, kOpaque}}, NamedColor{"lime", {0, 255, 0, kOpaque}},
    NamedColor{"magenta", {255, 0, 255, kOpaque}},     NamedColor{"maroon", {128, 0, 0, kOpaque}},
    NamedColor{"navy", {0, 0, 128, kOpaque}},          NamedColor{"olive", {128, 128, 0, kOpaque}},
    NamedColor{"orange", {255, 165, 0, kOpaque}},      NamedColor{"purple", {128, 0, 128, kOpaque}},
    NamedColor{"red", {255, 0, 0, kOpaque}},           NamedColor{"silver", {192, 192, 192, kOpaque}},
    NamedColor{"teal", {0, 128, 128, kOpaque}},        NamedColor{"white", {255, 255, 255, kOpaque}},
    NamedColor{"yellow", {255, 255, 0, kOpaque}},
};

enum class TagKind { Bold, Italic, Color, Size };

// A start tag still waiting for its end tag; color or size is filled just for the kind that uses
// it.
struct OpenTag {
    TagKind kind;
    std::optional<Color32> color;
    std::optional<int> size;
};

struct Tag {
    TagKind kind;
    bool closing = false;
    std::optional<Color32> color;
    std::optional<int> size;
    size_t length = 0; // bytes of the tag including '<' and '>'
};

// Succeeds when the whole of digits was consumed: "ff" gives 255, while "fg" stops at the g and
// fails. Callers pass two digits, so the value fits a byte.
bool HexByte(std::string_view digits, uint8_t& out) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, kHexBase);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

// The tag that starts at text[0] ('<'), when it is one that rich text knows.
std::optional<Tag> ReadTag(std::string_view text) {
    // The first '>' ends the tag. For "<<b>" the body is "<b", which is no tag, so Parse keeps the
    // first '<' as text and finds "<b>" one byte later.
    const size_t close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(1, close - 1);
    Tag tag;
    tag.length = close + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    if (const size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // End tags carry no value, so "</color=red>" stays text.
        if (tag.closing) return std::nullopt;
    }
    // The search for '=' also rejects "<b=>", whose value is empty.
    if (name == "b" && value.empty() && body.find('=') == std::string_view::npos) {
        tag.kind = TagKind::Bold;
    } else if (name == "i" && body.find('=') == std::string_view::npos) {
        tag.kind = TagKind::Italic;
    } else if (name == "color") {
        tag.kind = TagKind::Color;
        if (!tag.closing) {
            tag.color = RichText::ParseColor(value);
            if (!tag.color) return std::nullopt;
        } else if (body != "color") {
            return std::nullopt;
        }
    } else if (name == "size") {
        tag.kind = TagKind::Size;
        if (!tag.closing) {
            int size = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
            // The number must fill the value and be above 0: "12" passes; "12px", "0" and a number
            // too large for int do not.
            if (value.empty() || error != std::errc() || end != value.data() + value.size() || size <= 0) {
                return std::nullopt;
            }
            tag.size = size;
        } else if (body != "size") {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return tag;
}

} // namespace

std::optional<Color32> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        // The length is settled first because the substr calls below use fixed offsets, and substr
        // raises for an offset past the end.
        if (digits.size() != kRgbDigits && digits.size() != kRgbaDigits) return std::nullopt;
        // Alpha starts opaque for the six-digit form: "#ff8000" gives 255, 128, 0, 255, and
        // "#ff800080" replaces the alpha with 128.
        Color32 color{0, 0, 0, kOpaque};
        if (!HexByte(digits.substr(0, 2), color.r) || !HexByte(digits.substr(2, 2), color.g) ||
            !HexByte(digits.substr(4, 2), color.b)) {
            return std::nullopt;
        }
        if (digits.size() == kRgbaDigits && !HexByte(digits.substr(6, 2), color.a)) return std::nullopt;
        return color;
    }
    // Names are compared exactly, so "Red" is not found.
    for (const NamedColor& named : kNamedColors) {
        if (named.name == value) return named.color;
    }
    return std::nullopt;
}

std::vector<RichTextRun> RichText::Parse(std::string_view text) {
    std::vector<RichTextRun> runs;
    std::vector<OpenTag> open;
    RichTextRun current;
    // Ends the run gathered so far. Empty text adds nothing, so adjacent tags make no empty runs;
    // the look in current is left for restyle to change.
    auto flush = [&] {
        if (!current.text.empty()) runs.push_back(current);
        current.text.clear();
    };
    // Rebuilds the look from the outermost open tag inwards, so the innermost colour or size wins.
    // In "<color=red>a<color=blue>b</color>c</color>" the c is red again, because the outer tag is
    // still in the list.
    auto restyle = [&] {
        current.bold = current.italic = false;
        current.color.reset();
        current.size.reset();
        for (const OpenTag& t : open) {
            if (t.kind == TagKind::Bold) current.bold = true;
            if (t.kind == TagKind::Italic) current.italic = true;
            if (t.kind == TagKind::Color) current.color = t.color;
            if (t.kind == TagKind::Size) current.size = t.size;
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (std::optional<Tag> tag = ReadTag(text.substr(i))) {
                if (!tag->closing) {
                    // Must come before restyle, or the text already gathered would take on the new
                    // look.
                    flush();
                    open.push_back({tag->kind, tag->color, tag->size});
                    restyle();
                    i += tag->length;
                    continue;
                }
                // An end tag closes the innermost open tag of its kind; with none open it is plain text.
                auto match =
                    std::find_if(open.rbegin(), open.rend(), [&](const OpenTag& t) { return t.kind == tag->kind; });
                if (match != open.rend()) {
                    flush();
                    // std::next(match).base() points at the matched tag itself, whereas
                    // match.base() is one past it. Tags opened later stay open: in
                    // "<b>x<i>y</b>z</i>" the z is italic but not bold.
                    open.erase(std::next(match).base());
                    restyle();
                    i += tag->length;
                    continue;
                }
            }
        }
        // Also reached for a '<' that starts no usable tag. Moving on by a single byte lets a tag
        // further along still be found.
        current.text.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string result;
    for (const RichTextRun& run : Parse(text))
        result += run.text;
    return result;
}

} // namespace engine
