#pragma once
// The package's on-disk and on-server formats (docs/ContentFormat.md describes them for people): names of
// the files, the plain-name rule, and the manifest with its bundle and asset records.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/assetpkg/Types.h"

namespace assetpkg {

// ---- names ----------------------------------------------------------------------------------------------

namespace content_format {
inline constexpr int kManifestFormatVersion = 1;       // the manifest's "format" value
inline constexpr std::size_t kMaxFileNameLength = 160; // bytes of a plain name
inline constexpr std::size_t kSha256HexLength = 64;    // lowercase hex digits of a SHA-256 digest
inline constexpr std::size_t kCrc32HexLength = 8;      // lowercase hex digits of a CRC-32
inline constexpr const char* kVersionSuffix = ".version";
inline constexpr const char* kManifestSuffix = ".json";
inline constexpr const char* kSignatureSuffix = ".sig";            // appended to the manifest's file name
inline constexpr const char* kBundleExtension = ".bundle";         // of Assets and Code bundles
inline constexpr const char* kBuildinFolderName = "Bundles";       // under the read-only path
inline constexpr const char* kSandboxFolderName = "AssetPackages"; // under the read-write path
inline constexpr const char* kCacheFolderName = "CacheFiles";      // under the package's sandbox
inline constexpr const char* kStagingFolderName = "Staging";       // under the package's sandbox
inline constexpr const char* kManifestFolderName = "Manifests";    // under the package's sandbox
inline constexpr const char* kStagingSuffix = ".part";             // temporary download names end so
} // namespace content_format

// True for a name that may become a URL part or a path part: 1 to kMaxFileNameLength bytes of [A-Za-z0-9._-],
// not starting with '.', without "..". Package names, versions and every file name from a manifest or a
// server must pass before use.
bool IsPlainFileName(std::string_view name);

// "<package>.version"
std::string VersionFileName(std::string_view packageName);
// "<package>_<version>.json"
std::string ManifestFileName(std::string_view packageName, std::string_view packageVersion);
// "<package>_<version>.json.sig"
std::string SignatureFileName(std::string_view packageName, std::string_view packageVersion);
// The content-addressed name of a stored file: "<stem>_<sha256hex><extension>" (extension with its dot).
std::string ContentAddressedName(std::string_view stem, std::string_view sha256Hex, std::string_view extension);
// True when `fileName` is of that form for this digest ("_" + sha256Hex right before the last '.').
bool NameCarriesDigest(std::string_view fileName, std::string_view sha256Hex);
// The first line of a version file without surrounding white space; none when it is not a plain name.
std::optional<std::string> ParseVersionFile(std::string_view content);

// ---- the manifest ---------------------------------------------------------------------------------------

// One stored file of the package.
struct BundleRecord {
    std::string FileName;   // content-addressed plain name
    std::uint64_t Size = 0; // bytes of the file as stored (scrambled for Assets bundles)
    std::string Sha256;     // of the stored bytes, 64 lowercase hex digits
    std::string Crc32;      // of the plain bytes, 8 lowercase hex digits (engine check, built-in query)
    BundleKind Kind = BundleKind::Assets;
    std::vector<std::string> Dependencies; // file names of bundles that must be loaded with this one

    std::uint32_t Crc32Value() const; // Crc32 as a number
};

// One asset of the package.
struct AssetRecord {
    std::string Path;    // unique; "Assets/..." by convention, '/' between folders
    std::string Address; // optional, unique when given
    std::string Type;    // engine entry type name; open set
    std::string Bundle;  // file name of the bundle that holds it
    std::vector<std::string> Tags;
};

// A parsed, checked manifest "<package>_<version>.json".
class PackageManifest {
public:
    std::string PackageName;
    std::string PackageVersion;
    std::vector<BundleRecord> Bundles; // file order
    std::vector<AssetRecord> Assets;   // file order: the order the scripts' look-ups rely on

    // Parses and checks the manifest bytes: JSON of the documented form, format 1, plain package name,
    // version and file names, names that carry their digest, 64-hex digests and 8-hex CRCs, known kinds,
    // dependencies and asset bundles that name listed bundles, unique paths, addresses and file names.
    // Throws std::runtime_error naming the first fault.
    static PackageManifest Parse(std::string_view bytes);
    // The documented JSON form (what Parse reads back), with two-space indents and a final newline.
    std::string Serialize() const;

    const BundleRecord* FindBundle(std::string_view fileName) const; // null when not listed
    const AssetRecord* FindAsset(std::string_view location) const;   // by address first, then by path
    const AssetRecord* FindAssetByPath(std::string_view path) const; // null when not listed
    // Every asset path, in manifest order.
    std::vector<std::string> AssetPaths() const;
    // The file name of the bundle that holds the asset path; none when the path is not listed.
    std::optional<std::string> BundleOfAssetPath(std::string_view path) const;
    // The bundle and, depth first, all of its dependencies, each once, dependencies before dependants.
    std::vector<const BundleRecord*> BundleWithDependencies(std::string_view fileName) const;

private:
    void Index();
    std::map<std::string, std::size_t, std::less<>> m_bundleIndex, m_pathIndex, m_addressIndex;
};

} // namespace assetpkg
