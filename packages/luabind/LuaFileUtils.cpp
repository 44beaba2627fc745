/*
 * Turns a script name into its bytes through one shared reader that is created on first use.
 * ReadFile branches on beZip: bundle mode asks luaBundle for a text asset, while development mode
 * lets FindFile try the search patterns in order and then reads the match in binary. Dispose frees
 * the reader, so the next Instance() starts with no patterns, no bundle and beZip false.
 */
#include "packages/luabind/LuaFileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace luabind {
namespace {

constexpr char kNamePlaceholder = '?';

std::unique_ptr<LuaFileUtils>& Current() {
    static std::unique_ptr<LuaFileUtils> instance;
    return instance;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ReplaceAll(std::string text, char what, const std::string& with) {
    std::string result;
    for (char c : text) {
        if (c == what) {
            result += with;
        } else {
            result += c;
        }
    }
    return result;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

LuaFileUtils& LuaFileUtils::Instance() {
    std::unique_ptr<LuaFileUtils>& current = Current();
    if (!current) current.reset(new LuaFileUtils());
    return *current;
}

bool LuaFileUtils::HasInstance() { return Current() != nullptr; }

void LuaFileUtils::AddSearchPath(const std::string& path) {
    if (path.empty()) return;
    std::string pattern = path;
    // Separators are unified first, so "Lua\UI" and "Lua/UI" give one pattern and the duplicate
    // test below catches the second.
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    if (pattern.find(kNamePlaceholder) == std::string::npos) {
        // "Scripts//" loses both slashes and ends as "Scripts/?.lua"; the size test keeps a lone
        // "/" from becoming empty.
        while (pattern.size() > 1 && pattern.back() == '/')
            pattern.pop_back();
        pattern += std::string("/") + kNamePlaceholder + kScriptExtension;
    }
    if (std::find(searchPaths.begin(), searchPaths.end(), pattern) != searchPaths.end()) return;
    searchPaths.push_back(std::move(pattern));
}

std::optional<std::string> LuaFileUtils::ReadFile(const std::string& fileName) const {
    if (beZip) return ReadZipFile(fileName);
    const std::optional<std::string> path = FindFile(fileName);
    if (!path || path->empty()) return std::nullopt;
    std::error_code error;
    // FindFile returns a rooted path without looking at the disk, so the file is tested here. The
    // error_code form makes a failed query count as false instead of throwing.
    if (!std::filesystem::is_regular_file(*path, error)) return std::nullopt;
    return ReadBytes(*path);
}

std::optional<std::string> LuaFileUtils::FindFile(const std::string& fileName) const {
    if (fileName.empty()) return std::string();
    if (std::filesystem::path(fileName).is_absolute()) {
        return EndsWith(fileName, kScriptExtension) ? fileName : fileName + kScriptExtension;
    }
    std::string name = fileName;
    // With the pattern "Lua/?.lua", both "Init" and "Init.lua" lead to "Lua/Init.lua".
    if (EndsWith(name, kScriptExtension)) name.resize(name.size() - std::string_view(kScriptExtension).size());
    for (const std::string& pattern : searchPaths) {
        // Every '?' is replaced, so "mods/?/?.lua" with the name "ui" becomes "mods/ui/ui.lua".
        std::string candidate = ReplaceAll(pattern, kNamePlaceholder, name);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> LuaFileUtils::ReadZipFile(const std::string& fileName) const {
    const size_t dot = fileName.rfind('.');
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    if (name.empty() || luaBundle == nullptr) return std::nullopt;
    return luaBundle->LoadText(kBundleScriptFolder + name + kScriptExtension);
}

void LuaFileUtils::Dispose() {
    std::unique_ptr<LuaFileUtils>& current = Current();
    if (current.get() != this) return;
    searchPaths.clear();
    // Unload has to come before the reset, which destroys the source.
    if (luaBundle != nullptr) luaBundle->Unload();
    luaBundle.reset();
    // Frees this reader: nothing below may touch a member.
    current.reset();
}

} // namespace luabind
