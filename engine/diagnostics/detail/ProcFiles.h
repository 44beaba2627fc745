#pragma once
// Small readers of the text files by which Linux reports the machine (/proc, /sys, /etc).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::diagnostics_detail {

// The file's first line without its line break; none when the file cannot be read.
std::optional<std::string> ReadFirstLine(const std::filesystem::path& path);
// The value of the first "key : value" line whose key (spaces trimmed) is exactly `key`, trimmed; none
// when there is no such line or no file.
std::optional<std::string> ReadKeyValue(const std::filesystem::path& path, std::string_view key);
// The whole number at the start of `text` (leading spaces skipped; "2400.000" gives 2400, "16384 kB"
// gives 16384); none when it starts with no digit or does not fit.
std::optional<int64_t> ParseLong(std::string_view text);

} // namespace engine::diagnostics_detail
