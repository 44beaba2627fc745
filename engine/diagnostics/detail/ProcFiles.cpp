/*
 * Looks up single facts in small text files and reports anything absent or unreadable as an empty
 * optional, not as an error. A value found by key can go straight to ParseLong, which trims its
 * input itself.
 */
#include "engine/diagnostics/detail/ProcFiles.h"

#include <charconv>
#include <fstream>

namespace engine::diagnostics_detail {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<std::string> ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // getline strips only the line feed, so a file with CRLF breaks would leave the carriage
    // return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> ReadKeyValue(const std::filesystem::path& path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (in && std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string_view text(line);
        // Only the first colon splits the line: "a : b:c" gives the value "b:c".
        if (Trim(text.substr(0, colon)) == key) return std::string(Trim(text.substr(colon + 1)));
    }
    return std::nullopt;
}

std::optional<int64_t> ParseLong(std::string_view text) {
    text = Trim(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflowing number sets error.
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

} // namespace engine::diagnostics_detail
