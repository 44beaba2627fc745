#pragma once
// The built-in resource "BuildinFileManifest": the bundle files shipped in the application, per package.
// Stored as "<dataPath>/Resources/BuildinFileManifest.json":
//   {"BuildinFiles": [{"PackageName": "...", "FileName": "...", "FileCRC32": "..."}, ...]}
// FileCRC32 is the manifest's "crc32" text of the file (8 lowercase hex digits). Each (package, file name)
// is listed once. The files themselves lie in "<streamingAssets>/Bundles/<package>/<file name>".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetpkg {

struct BuildinFileManifest {
    static constexpr const char* kResourceName = "BuildinFileManifest";          // the resource's name
    static constexpr const char* kResourceFileName = "BuildinFileManifest.json"; // its file under Resources/

    struct Element {
        std::string PackageName;
        std::string FileName;
        std::string FileCRC32;
    };
    std::vector<Element> BuildinFiles; // list order

    // Parses the JSON form; throws std::runtime_error for anything else (missing keys, non-text values).
    static BuildinFileManifest Parse(std::string_view json);
    // The JSON form with two-space indents.
    std::string Serialize() const;
    // The application's built-in copy (engine::Resources); none when it is missing or broken (logged).
    static std::optional<BuildinFileManifest> LoadBuiltIn();
};

} // namespace assetpkg
