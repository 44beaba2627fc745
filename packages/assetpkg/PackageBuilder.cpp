/*
 * Packs queued assets into content-named bundle files and writes the manifest, optional signature
 * and version file that describe them. Build checks the whole queue, writes the bundles, turns
 * dependencies and assets into final file names, then writes the manifest, the signature and the
 * version file, in that order, so that what a file refers to is already in place. The queue is
 * left untouched, so Build can run again. InstallBuiltIn works from the returned BuildResult and
 * copies out of its output folder, which must still hold the files.
 */
#include "packages/assetpkg/PackageBuilder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/detail/XorFileStream.h"

namespace assetpkg {

namespace cf = content_format;
namespace fs = std::filesystem;

namespace {

// Written beside and renamed over the target, so a server handing out the folder while it is packed again
// serves the old file or the new one, never half of one.
void WriteFile(const fs::path& path, std::string_view bytes) {
    // The staging name is the target's with a suffix, "base.version" becoming
    // "base.version.writing", so both lie in one folder and the rename need not cross file
    // systems.
    fs::path staging = path;
    staging += ".writing";
    {
        std::ofstream out(staging, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so a full disk shows in the stream state tested next
        // rather than being lost in the destructor.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(staging, ignored);
            throw std::runtime_error("Cannot write " + path.string());
        }
    }
    std::error_code ec;
    fs::rename(staging, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(staging, ignored);
        throw std::runtime_error("Cannot write " + path.string() + ": " + ec.message());
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

BuildAsset BuildAsset::Text(std::string path, std::string text, std::string address, std::vector<std::string> tags) {
    return {std::move(path), std::move(address), engine::AssetBundle::kTextAssetType, std::move(text), std::move(tags)};
}

BuildAsset BuildAsset::Template(std::string path, const nlohmann::json& templateJson, std::string address,
                                std::vector<std::string> tags) {
    return {std::move(path), std::move(address), engine::AssetBundle::kTemplateType, templateJson.dump(),
            std::move(tags)};
}

BuildAsset BuildAsset::Scene(std::string path, const nlohmann::json& sceneJson, std::string address,
                             std::vector<std::string> tags) {
    return {std::move(path), std::move(address), engine::AssetBundle::kSceneType, sceneJson.dump(), std::move(tags)};
}

// Both names become part of output file names, so they are checked here, before a bundle can be
// queued.
PackageBuilder::PackageBuilder(std::string packageName, std::string packageVersion)
    : m_package(std::move(packageName)), m_version(std::move(packageVersion)), m_key(build_config::kBundleXorKey) {
    if (!IsPlainFileName(m_package)) throw std::invalid_argument("Package name is not a plain name: " + m_package);
    if (!IsPlainFileName(m_version)) throw std::invalid_argument("Package version is not a plain name: " + m_version);
}

// The key text is read now and kept in memory; a later change to the file has no effect on Build.
void PackageBuilder::SetSigningKeyFile(const fs::path& path) { m_signingKeyPem = ReadFile(path); }

void PackageBuilder::AddBundle(BuildBundle bundle) { m_bundles.push_back(std::move(bundle)); }

void PackageBuilder::AddCodeBundleFromFolder(std::string stem, const fs::path& folder, std::string_view assetPrefix) {
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") scripts.push_back(entry.path());
    }
    // Directory iteration has no specified order. Sorting by relative path makes the entry order,
    // and with it the content digest and file name, the same wherever the folder lies.
    std::sort(scripts.begin(), scripts.end(), [&](const fs::path& a, const fs::path& b) {
        return fs::relative(a, folder).generic_string() < fs::relative(b, folder).generic_string();
    });
    BuildBundle bundle;
    bundle.Stem = std::move(stem);
    bundle.Kind = BundleKind::Code;
    for (const auto& script : scripts) {
        // The prefix is joined as given, so it must bring its own trailing slash: "Lua" and
        // "net/Http.lua" would give "Luanet/Http.lua".
        bundle.Assets.push_back(BuildAsset::Text(
            std::string(assetPrefix) + fs::relative(script, folder).generic_string(), ReadFile(script)));
    }
    AddBundle(std::move(bundle));
}

BuildResult PackageBuilder::Build(const fs::path& outputFolder) const {
    // Input checks first: nothing is written for a bad build.
    std::set<std::string> stems, paths, addresses;
    for (const auto& b : m_bundles) {
        if (!IsPlainFileName(b.Stem)) throw std::invalid_argument("Bundle stem is not a plain name: " + b.Stem);
        if (!stems.insert(b.Stem).second) throw std::invalid_argument("Bundle stem used twice: " + b.Stem);
        if (b.Kind == BundleKind::Raw && b.Assets.size() != 1)
            throw std::invalid_argument("Raw bundle " + b.Stem + " must hold exactly one asset");
        // The extension is tested as the end of a made-up name, ".bytes" as "x.bytes", because it
        // is not a whole name by itself.
        if (b.Kind == BundleKind::Raw && !IsPlainFileName("x" + b.RawExtension))
            throw std::invalid_argument("Raw bundle " + b.Stem + " has a bad extension");
        for (const auto& a : b.Assets) {
            if (a.Type.empty() && b.Kind != BundleKind::Raw)
                throw std::invalid_argument("Asset " + a.Path + " has no type");
            if (!paths.insert(a.Path).second) throw std::invalid_argument("Asset path used twice: " + a.Path);
            // An empty address means none and may repeat.
            if (!a.Address.empty() && !addresses.insert(a.Address).second)
                throw std::invalid_argument("Address used twice: " + a.Address);
        }
    }
    // A second pass, because a bundle may name a dependency queued after it; all stems must be
    // known before one can be called unknown.
    for (const auto& b : m_bundles) {
        for (const auto& d : b.Dependencies) {
            if (!stems.contains(d)) throw std::invalid_argument("Bundle " + b.Stem + " depends on unknown " + d);
        }
    }

    fs::create_directories(outputFolder);
    BuildResult result;
    result.OutputFolder = outputFolder;
    result.Manifest.PackageName = m_package;
    result.Manifest.PackageVersion = m_version;

    // The header name of a bundle is its final file name, which depends on the stored bytes; so the header
    // carries the content digest of the plain payload set instead: a name stable for one content.
    std::map<std::string, std::string> fileNameOfStem;
    for (const auto& b : m_bundles) {
        std::string stored;
        std::string plainCrc;
        std::string extension;
        if (b.Kind == BundleKind::Raw) {
            stored = b.Assets.front().Payload;
            plainCrc = Crc32Hex(engine::Crc32(stored));
            extension = b.RawExtension;
        } else {
            // One text block per asset in queue order: path, type and payload digest. A changed
            // payload or a different order gives another name; addresses, tags and dependencies
            // are not part of it and only reach the manifest.
            std::string contentKey;
            for (const auto& a : b.Assets)
                contentKey += a.Path + '\n' + a.Type + '\n' + Sha256Hex(a.Payload) + '\n';
            engine::AssetBundleWriter writer(b.Stem + "_" + Sha256Hex(contentKey).substr(0, 16));
            for (const auto& a : b.Assets)
                writer.AddEntry(a.Path, a.Type, a.Payload);
            const std::vector<std::uint8_t> plain = writer.ToBytes();
            // The CRC is taken before the XOR, over the bytes a loader gets after undoing it. Size
            // and SHA-256 below describe the stored file, which is what a check of the file on
            // disk reads. For Code and Raw bundles both are the same bytes.
            plainCrc = Crc32Hex(engine::Crc32(plain));
            stored.assign(plain.begin(), plain.end());
            if (b.Kind == BundleKind::Assets) detail::XorInPlace(stored.data(), stored.size(), m_key);
            extension = cf::kBundleExtension;
        }
        BundleRecord record;
        record.Sha256 = Sha256Hex(stored);
        record.FileName = ContentAddressedName(b.Stem, record.Sha256, extension);
        record.Size = stored.size();
        record.Crc32 = plainCrc;
        record.Kind = b.Kind;
        // Must come before the record is moved into the manifest below.
        fileNameOfStem[b.Stem] = record.FileName;
        const fs::path path = outputFolder / record.FileName;
        WriteFile(path, stored);
        result.Files.push_back(path);
        result.Manifest.Bundles.push_back(std::move(record));
    }
    // Dependencies need the final names of all bundles, which are known only after the loop above.
    // Record i belongs to bundle i because that loop appends exactly one record per bundle.
    for (std::size_t i = 0; i < m_bundles.size(); ++i) {
        for (const auto& d : m_bundles[i].Dependencies)
            result.Manifest.Bundles[i].Dependencies.push_back(fileNameOfStem.at(d));
        for (const auto& a : m_bundles[i].Assets) {
            // A raw file without a type is plain bytes.
            const std::string type = a.Type.empty() ? engine::AssetBundle::kBinaryAssetType : a.Type;
            result.Manifest.Assets.push_back({a.Path, a.Address, type, result.Manifest.Bundles[i].FileName, a.Tags});
        }
    }

    result.ManifestBytes = result.Manifest.Serialize();
    // Done before the manifest is written: if parsing throws, the bundles are on disk but no new
    // manifest refers to them.
    result.Manifest = PackageManifest::Parse(result.ManifestBytes); // the reader's own check of what we wrote
    const fs::path manifestPath = outputFolder / ManifestFileName(m_package, m_version);
    WriteFile(manifestPath, result.ManifestBytes);
    result.Files.push_back(manifestPath);
    if (!m_signingKeyPem.empty()) {
        // Signs the very bytes that were written. The file gets a closing newline that
        // SignatureText does not have.
        result.SignatureText = SignEd25519(m_signingKeyPem, result.ManifestBytes);
        const fs::path sigPath = outputFolder / SignatureFileName(m_package, m_version);
        WriteFile(sigPath, result.SignatureText + "\n");
        result.Files.push_back(sigPath);
    }
    // Written last: whoever reads the new version number finds its manifest, signature and bundles
    // already in place.
    const fs::path versionPath = outputFolder / VersionFileName(m_package);
    WriteFile(versionPath, m_version + "\n");
    result.Files.push_back(versionPath);
    return result;
}

std::vector<BuildinFileManifest::Element>
PackageBuilder::InstallBuiltIn(const BuildResult& result, const fs::path& streamingAssetsFolder,
                               const std::optional<std::vector<std::string>>& fileNames) {
    const std::string& package = result.Manifest.PackageName;
    const std::string& version = result.Manifest.PackageVersion;
    const fs::path target = streamingAssetsFolder / cf::kBuildinFolderName / package;
    fs::create_directories(target);
    const auto copy = [&](const std::string& name) {
        fs::copy_file(result.OutputFolder / name, target / name, fs::copy_options::overwrite_existing);
    };
    copy(VersionFileName(package));
    copy(ManifestFileName(package, version));
    if (!result.SignatureText.empty()) copy(SignatureFileName(package, version));
    std::vector<BuildinFileManifest::Element> elements;
    for (const auto& b : result.Manifest.Bundles) {
        // No list means every bundle; an empty list means none. Entries are final file names, not
        // stems, and a name the manifest does not list is passed over without an error. The
        // manifest is copied whole either way, so it may list bundles that are not installed here.
        if (fileNames && std::find(fileNames->begin(), fileNames->end(), b.FileName) == fileNames->end()) continue;
        copy(b.FileName);
        elements.push_back({package, b.FileName, b.Crc32});
    }
    return elements;
}

} // namespace assetpkg
