#pragma once
// The script reader through which every script is loaded (DoFile, require): from files found by search
// patterns in development mode, or from the text assets of a code bundle in bundle mode.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packages/luabind/IScriptSource.h"

namespace luabind {

class LuaFileUtils {
public:
    static constexpr const char* kBundleScriptFolder = "Assets/Art/_Lua/"; // prefix of scripts in a bundle
    static constexpr const char* kScriptExtension = ".lua";

    // The current reader, created when there is none. It lives until it is disposed.
    static LuaFileUtils& Instance();
    // True while a current reader exists.
    static bool HasInstance();

    bool beZip = false;                       // true: bundle mode (scripts from luaBundle)
    std::vector<std::string> searchPaths;     // development-mode patterns, '?' standing for the script name
    std::unique_ptr<IScriptSource> luaBundle; // the code bundle of bundle mode; owned, unloaded on Dispose

    // Adds a search pattern at the end; a folder without '?' becomes "<folder>/?.lua". A pattern already
    // present is not added twice.
    void AddSearchPath(const std::string& path);

    // The script's bytes: bundle mode reads ReadZipFile; development mode reads the file FindFile finds.
    // None when there is no such script.
    std::optional<std::string> ReadFile(const std::string& fileName) const;
    // "" for an empty name; a rooted path with ".lua" added when missing; otherwise the first existing
    // file among the search patterns with '?' replaced by the name (its ".lua" suffix removed). None when
    // no file exists.
    std::optional<std::string> FindFile(const std::string& fileName) const;
    // Bundle mode: the text asset "Assets/Art/_Lua/<name>.lua", where <name> is fileName without its last
    // extension. None for an empty name, a missing asset or no bundle.
    std::optional<std::string> ReadZipFile(const std::string& fileName) const;

    // When this reader is the current one: forgets it (the next Instance() is a fresh reader), clears the
    // search patterns and unloads the code bundle. This object is freed by the call: do not use it after.
    void Dispose();

private:
    LuaFileUtils() = default;
};

} // namespace luabind

// The system's name for the reader.
using LuaFileUtils = luabind::LuaFileUtils;
