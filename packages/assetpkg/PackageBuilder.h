#pragma once
// The content-building side: assets and scripts in; bundles (Assets bundles XORed with the key, the code
// bundle plain, raw files plain), the manifest, its signature, the version file and the built-in file list
// out. The content packer tool is a command line over it; tests use it to make content.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "packages/assetpkg/BuildinFileManifest.h"
#include "packages/assetpkg/Manifest.h"
#include "packages/assetpkg/Types.h"

namespace assetpkg {

// One asset to pack.
struct BuildAsset {
    std::string Path;    // unique in the package
    std::string Address; // optional
    std::string Type;    // engine entry type name (engine::AssetBundle::kTextAssetType, ...); raw: may be empty
    std::string Payload; // the entry's bytes as stored in the bundle (JSON text for templates/scenes)
    std::vector<std::string> Tags;

    static BuildAsset Text(std::string path, std::string text, std::string address = {},
                           std::vector<std::string> tags = {});
    static BuildAsset Template(std::string path, const nlohmann::json& templateJson, std::string address = {},
                               std::vector<std::string> tags = {});
    static BuildAsset Scene(std::string path, const nlohmann::json& sceneJson, std::string address = {},
                            std::vector<std::string> tags = {});
};

// One bundle (or raw file) to pack. Its file name becomes "<Stem>_<sha256><ext>".
struct BuildBundle {
    std::string Stem; // plain name part, unique in the package
    BundleKind Kind = BundleKind::Assets;
    std::vector<BuildAsset> Assets;        // Raw: exactly one, its Payload is the file
    std::vector<std::string> Dependencies; // stems of other bundles of the build
    std::string RawExtension = ".bytes";   // Raw only: the stored file's extension
};

// What Build wrote.
struct BuildResult {
    PackageManifest Manifest;
    std::string ManifestBytes;                // exactly what was signed and written
    std::string SignatureText;                // empty when unsigned
    std::vector<std::filesystem::path> Files; // every file written, in order
    std::filesystem::path OutputFolder;
};

class PackageBuilder {
public:
    // Throws std::invalid_argument when the name or version is not a plain name.
    PackageBuilder(std::string packageName, std::string packageVersion);

    // The XOR key of Assets bundles; default: the build's (build_config::kBundleXorKey).
    void SetXorKey(std::uint8_t key) { m_key = key; }
    // Signs the manifest with this PEM private key (text or file); without one the manifest is unsigned.
    void SetSigningKeyPem(std::string pem) { m_signingKeyPem = std::move(pem); }
    void SetSigningKeyFile(const std::filesystem::path& path); // throws std::runtime_error naming the file

    void AddBundle(BuildBundle bundle);
    // A Code bundle of every "*.lua" file under `folder` (sorted by relative path), each a text asset named
    // `assetPrefix` + its relative path with '/' separators ("Assets/Art/_Lua/" + "net/Http.lua").
    void AddCodeBundleFromFolder(std::string stem, const std::filesystem::path& folder, std::string_view assetPrefix);

    // Writes every bundle, "<package>_<version>.json", its ".sig" (when signing) and "<package>.version"
    // into `outputFolder` (made when missing; same-named files are replaced). Throws std::invalid_argument for
    // bad input (duplicate stems, paths or addresses, unknown dependency, a Raw bundle without exactly one
    // asset) and std::runtime_error when a file cannot be written.
    BuildResult Build(const std::filesystem::path& outputFolder) const;

    // Copies the result's version file, manifest, signature and the chosen bundle files (all when
    // `fileNames` is none) into "<streamingAssetsFolder>/Bundles/<package>/", and returns the built-in list
    // elements of those bundle files (merge them into the application's BuildinFileManifest).
    static std::vector<BuildinFileManifest::Element>
    InstallBuiltIn(const BuildResult& result, const std::filesystem::path& streamingAssetsFolder,
                   const std::optional<std::vector<std::string>>& fileNames = std::nullopt);

private:
    std::string m_package, m_version;
    std::uint8_t m_key;
    std::string m_signingKeyPem;
    std::vector<BuildBundle> m_bundles;
};

} // namespace assetpkg
