#pragma once
// Text helpers of the chat filters. Chat texts are UTF-8; the filters count and index UTF-16 units, so
// every character of the Basic Multilingual Plane (Chinese included) is one unit and a character outside
// it is two.

#include <string>
#include <string_view>
#include <vector>

namespace ui_extension_detail {

// UTF-8 to UTF-16; a byte that does not start a well-formed sequence becomes U+FFFD.
std::u16string ToUtf16(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Unicode white space (the separators and the control white-space characters).
bool IsWhiteSpace(char16_t unit);
// The sensitive-word mask: each word of `words` (in order; empty ones are skipped) that `msg` contains
// has every occurrence replaced by `mark` repeated once per UTF-16 unit of the word. With `standaloneOnly`
// a word is masked only when the message is exactly as long as the word or the word's first occurrence
// stands between white space or the message's ends. Then "sp*ite" becomes "sprite".
std::string MaskWords(std::string_view msg, std::string_view mark, const std::vector<std::string>& words,
                      bool standaloneOnly);
// `text` with every ordinal occurrence of `from` (not empty) replaced by `to`, scanning left to right.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to);

} // namespace ui_extension_detail
