#include "framework/utility/UtilityPath.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav::Utility::Path {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SchemeSeparator = "://";
constexpr std::string_view FilePrefix = "file:///";
constexpr std::string_view DoubledFilePrefix = "file:////";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, start)) {
        result.append(text, start, hit - start);
        result += to;
        start = hit + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

// One level of RemoveEmptyDirectory; every failure on this level gives false.
bool RemoveEmptyTree(const fs::path& folder) {
    std::error_code ec;
    // symlink_status: a link to a folder is not a folder here, so nothing behind it is touched.
    if (!fs::is_directory(fs::symlink_status(folder, ec)) || ec) return false;

    std::vector<fs::path> subFolders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) return false;
        if (fs::is_directory(status)) subFolders.push_back(it->path());
    }
    if (ec) return false;

    bool anySubFolderLeft = false;
    for (const fs::path& subFolder : subFolders) {
        if (!RemoveEmptyTree(subFolder)) anySubFolderLeft = true;
    }
    if (anySubFolderLeft) return false;

    const bool empty = fs::is_empty(folder, ec);
    if (ec || !empty) return false;
    // rmdir refuses a folder that gained an entry meanwhile, so a late file is never lost.
    return fs::remove(folder, ec) && !ec;
}

} // namespace

std::optional<std::string> GetRegularPath(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::string result = *path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::optional<std::string> GetRemotePath(const std::optional<std::string>& path) {
    std::optional<std::string> regular = GetRegularPath(path);
    if (!regular) return std::nullopt;
    if (regular->find(SchemeSeparator) != std::string::npos) return regular;
    return ReplaceAll(std::string(FilePrefix) + *regular, DoubledFilePrefix, FilePrefix);
}

bool RemoveEmptyDirectory(const std::string& directoryName) {
    if (directoryName.empty()) throw VovavAzuravException("Directory name is invalid.");
    try {
        return RemoveEmptyTree(directoryName);
    } catch (const std::exception&) {
        return false; // allocation or path conversion failures end the call like any other
    }
}

} // namespace VovavAzurav::Utility::Path
