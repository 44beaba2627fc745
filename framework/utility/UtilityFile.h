#pragma once
// File helpers: creating and appending, MD5 digests, sizes, byte-count texts and BOM stripping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VovavAzurav::Utility::File {

// Makes sure the file exists. A missing folder is created when `isCreateDir`, otherwise it is logged
// ("文件夹不存在 Path=" + folder) and the result is false. Raises when the file can not be created.
bool CreateFile(const std::string& filePath, bool isCreateDir);

// Appends `info` and "\n" (UTF-8, no byte-order mark) to the file, creating it (and, with `isCreateDir`,
// its folder) when needed. A missing folder without `isCreateDir` logs and returns false; a write failure raises.
bool CreateFile(const std::string& filePath, std::string_view info, bool isCreateDir);

// The application's data path + "!assets/" + `filePath`: the address of a file packed into the package's assets.
std::string GetPersistentDataPlatformPath(std::string_view filePath);

// `path` with every backslash turned into a slash; absent in, absent out.
std::optional<std::string> GetPath(const std::optional<std::string>& path);

// MD5 of the whole file as 32 lower-case hex digits; "Error" (and an error log line) when the file can not be
// read. The file is opened read-only.
std::string Md5ByPathName(const std::string& pathName);

// "N Bytes" up to 1023, then "{0:F2} KB", "MB" and "GB" (no larger unit); negative counts give "N Bytes".
std::string GetLengthString(int64_t length);

// "N Bytes" below 1024 (negative included), then two decimals with KB, MB, GB, TB, PB or EB.
std::string GetByteLengthString(int64_t byteLength);

// Whole-number size text without a blank: "512B", "1KB", "3MB"; negative counts give "0B".
std::string FormatData(int64_t data);

// The UTF-8 text of `total` with a leading byte-order mark dropped; invalid sequences become U+FFFD.
std::string BinToUtf8(const std::vector<uint8_t>& total);

// The file's length in bytes. Raises std::filesystem::filesystem_error when it can not be opened for reading.
int64_t GetFileSize(const std::string& path);

} // namespace VovavAzurav::Utility::File
