/*
 * Converts chat text between UTF-8 and UTF-16 and masks words in it. MaskWords is the main path:
 * it decodes the message, mark and words with ToUtf16, rewrites the text word by word through
 * ReplaceAll, and encodes the result with ToUtf8. Broken input never fails; it turns into U+FFFD.
 * The functions share no mutable state.
 */
#include "ui/extension/detail/ChatText.h"

#include <cstdint>

namespace ui_extension_detail {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kSupplementaryFirst = 0x10000;

// Decodes one code point at `i` and moves past it; malformed input yields U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    // The high bits of the lead byte give the sequence length, and the rest start the code point.
    // For C3 A9, the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The sequence would run past the end. Only the lead is consumed, so the remaining bytes are
    // decoded on their own.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // `minimum` rejects overlong forms: C0 80 decodes to 0, below 0x80, so C0 becomes U+FFFD and
    // the stray 80 then becomes another.
    if (cp < minimum || cp > kMaxCodePoint || (cp >= kSurrogateFirst && cp <= kSurrogateLast)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

// Writes one to four bytes by size; U+20AC becomes E2 82 AC. It does not check for surrogates, so
// callers must replace them first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < kSupplementaryFirst) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr std::u16string_view kMisspelt = u"sp*ite";
constexpr std::u16string_view kSpelt = u"sprite";

// Whether the first occurrence of a word, at [a, e) of `text`, stands between white space or the text's
// ends. Bounds come from the current text, which earlier masks may have lengthened or shortened.
bool StandsAlone(const std::u16string& text, size_t a, size_t e) {
    const size_t length = text.size();
    if (e < length) {
        // `e` is one past the word, so text[e] may be read only because e < length was tested.
        const bool spaceAfter = IsWhiteSpace(text[e]);
        return a == 0 ? spaceAfter : IsWhiteSpace(text[a - 1]) && spaceAfter;
    }
    return a == 0 || IsWhiteSpace(text[a - 1]);
}

} // namespace

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp >= kSupplementaryFirst) {
            // U+1F600 gives offset 0xF600, whose upper ten bits make D83D and lower ten DE00.
            const char32_t offset = cp - kSupplementaryFirst;
            out += static_cast<char16_t>(kSurrogateFirst + (offset >> 10));
            out += static_cast<char16_t>(kLowSurrogateFirst + (offset & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // Only a high surrogate directly followed by a low one is joined, and ++i then skips the
        // low half. A half left alone falls to the next branch.
        if (unit >= kSurrogateFirst && unit < kLowSurrogateFirst && i + 1 < text.size() &&
            text[i + 1] >= kLowSurrogateFirst && text[i + 1] <= kSurrogateLast) {
            const char32_t low = text[++i];
            AppendUtf8(out, kSupplementaryFirst + ((unit - kSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
        } else if (unit >= kSurrogateFirst && unit <= kSurrogateLast) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool IsWhiteSpace(char16_t unit) {
    switch (unit) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // The range covers U+2000 to U+200A; the zero-width space U+200B is not counted as white
        // space.
        return unit >= 0x2000 && unit <= 0x200A;
    }
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    std::u16string out;
    // An empty `from` would be found at `start` again and again without moving it, and the loop
    // would never end.
    if (from.empty()) return std::u16string(text);
    size_t start = 0;
    for (size_t hit = text.find(from); hit != std::u16string_view::npos; hit = text.find(from, start)) {
        out.append(text.substr(start, hit - start));
        out.append(to);
        // Continues behind the hit in the source text, so inserted text is never searched. "aaa"
        // with "aa" replaced by "b" gives "ba".
        start = hit + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string MaskWords(std::string_view msg, std::string_view mark, const std::vector<std::string>& words,
                      bool standaloneOnly) {
    const std::u16string mark16 = ToUtf16(mark);
    std::u16string text = ToUtf16(msg);
    const size_t originalLength = text.size(); // taken once, before any mask
    for (const std::string& entry : words) {
        // An empty word would match every message; it masks nothing.
        if (entry.empty()) continue;
        const std::u16string word = ToUtf16(entry);
        const size_t first = text.find(word);
        if (first == std::u16string::npos) continue;
        // Only the first occurrence is tested, but it decides for all. With the word "bad" and
        // mark "*", "bad badly" becomes "*** ***ly", while "badly bad" stays as it is.
        if (standaloneOnly && originalLength != word.size() && !StandsAlone(text, first, first + word.size())) {
            continue;
        }
        std::u16string masked;
        for (size_t i = 0; i < word.size(); ++i)
            masked += mark16;
        // Later words are searched in the text already masked, so the order of the list can change
        // the result.
        text = ReplaceAll(text, word, masked);
    }
    // Runs even when no word matched, so a typed "sp*ite" changes too, and malformed bytes come
    // back as U+FFFD.
    return ToUtf8(ReplaceAll(text, kMisspelt, kSpelt));
}

} // namespace ui_extension_detail
