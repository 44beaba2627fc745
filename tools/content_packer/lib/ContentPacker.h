#pragma once
// The content packer: Lua scripts and asset files in; one package version out, laid out as the content
// server serves it and the client's package manager reads it (docs/ContentFormat.md):
//
//   <out>/<sub-channel>/Android/                 the hot-update root
//       <package>.version, <package>_<version>.json, <package>_<version>.json.sig
//       code_<sha256>.bundle                     the scripts, plain
//       assets..._<sha256>.bundle                asset bundles, XOR-scrambled with the build's key
//       raw_..._<sha256><ext>                    raw files, plain
//   <data>/StreamingAssets/Bundles/<package>/    (with a built-in folder) the shipped files
//   <data>/Resources/BuildinFileManifest.json    (with a built-in folder) the list of shipped bundle files
//
// Scripts: every "*.lua" under each script folder becomes the text asset "Assets/Art/_Lua/<relative path>" of
// the code bundle, which comes first in the manifest (the client looks for the first path with "/_Lua/").
// Assets: every file under the assets folder (names starting with '.' skipped) becomes the asset
// "Assets/<relative path>", addressed by its file name up to the first '.'; files directly in the folder
// go to the bundle "assets", files under a top folder F to "assets_F", files under "RawFiles/" each become a
// raw file. Types: "*.prefab.json" templates, "*.scene.json" scenes, text extensions (kTextExtensions) text
// assets, anything else binary.
// Asset lists (--asset-list FILE, JSON): assets whose bundle entry type the file name cannot tell, each named
// with its bundle, its path, its entry type and the file holding its payload (relative to the list):
//   { "package": "DefaultPackage",            optional; must be the package being packed
//     "bundles": [ { "stem": "demo_ui",
//                    "assets": [ { "path": "Assets/Art/UI/x.spriteatlas", "type": "engine.SpriteAtlas",
//                                  "file": "x.spriteatlas.json", "address": "x", "tags": ["PRELOAD"] } ] } ] }
// "address" defaults to the file-name rule above applied to "path"; "tags" to none. Every payload is loaded
// once by the engine's loader for its type, so a broken one is refused here.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "packages/assetpkg/BuildinFileManifest.h"
#include "packages/assetpkg/PackageBuilder.h"

namespace content_packer {

inline constexpr const char* kDefaultPackage = "DefaultPackage";
inline constexpr const char* kScriptPrefix = "Assets/Art/_Lua/"; // code bundle entries: this + module path
inline constexpr const char* kScriptKey = "/_Lua/";              // reserved for scripts in asset paths
inline constexpr const char* kEntryScript = "Init.lua";          // the script the client runs first
inline constexpr const char* kAssetPrefix = "Assets/";           // asset paths: this + relative path
inline constexpr const char* kCodeStem = "code";                 // the code bundle's file name stem
inline constexpr const char* kRootAssetStem = "assets";          // bundle of the files directly in --assets
inline constexpr const char* kRawFolder = "RawFiles";            // top asset folder of raw files
inline constexpr const char* kTemplateSuffix = ".prefab.json";
inline constexpr const char* kSceneSuffix = ".scene.json";
inline constexpr const char* kDefaultRawExtension = ".bytes"; // a raw file without an extension
inline constexpr std::string_view kTextExtensions[] = {".txt", ".json", ".csv",  ".xml", ".yaml",
                                                       ".yml", ".md",   ".html", ".lua"};

// Bad input: the message names the file, folder or value and says what was expected.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PackOptions {
    std::vector<std::filesystem::path> ScriptFolders; // at least one; a module path may come from one only
    std::optional<std::filesystem::path> AssetsFolder;
    std::vector<std::filesystem::path> AssetLists; // see "Asset lists" above
    std::filesystem::path OutputRoot; // the content root that the content server serves
    std::string Version;              // a plain name
    std::filesystem::path KeyFile;    // PKCS#8 PEM Ed25519 private key; never under OutputRoot
    std::string Package = kDefaultPackage;
    std::string SubChannel;                                 // empty: the build's sub-channel key
    std::optional<std::filesystem::path> BuiltinDataFolder; // the application data folder to ship files into
    // Stems of the bundles to ship; none: every bundle except the code bundle (the client always fetches
    // that one from the hot-update root).
    std::optional<std::vector<std::string>> BuiltinBundles;
};

struct PackResult {
    std::filesystem::path HotUpdateRoot;
    assetpkg::BuildResult Build;
    std::string PublicKeyHex;                                    // of the signing key
    std::vector<assetpkg::BuildinFileManifest::Element> Builtin; // shipped bundle files (with a built-in folder)
};

// The folder under the content root where the client finds the package: "<sub-channel>/Android".
std::filesystem::path HotUpdateFolder(std::string_view subChannel);

// The code bundle of the scripts (sorted by relative path); each script's syntax is checked. Throws
// PackError for a missing folder, no scripts, a module path found twice, a syntax error (file and line)
// or no kEntryScript.
assetpkg::BuildBundle CollectScripts(const std::vector<std::filesystem::path>& folders);
// The asset bundles and raw files of a folder, sorted by stem, with warnings for clashing addresses.
// Throws PackError for a missing folder, a folder or extension that is not a plain name, a path holding
// kScriptKey, or a template or scene that is not JSON.
std::vector<assetpkg::BuildBundle> CollectAssets(const std::filesystem::path& folder, std::ostream& progress);

// The bundles of an asset list. Throws PackError naming the list and the entry for unreadable or malformed
// JSON, another package, a stem or path that is not plain or is taken twice, a path holding kScriptKey, a
// payload file outside the list's folder or missing, or a payload the engine's loader refuses.
std::vector<assetpkg::BuildBundle> CollectAssetList(const std::filesystem::path& listFile, std::string_view package);

// Packs, printing progress lines. Throws PackError for bad input and std::runtime_error when writing fails.
PackResult Pack(const PackOptions& options, std::ostream& progress);

} // namespace content_packer
