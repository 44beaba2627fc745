/*
 * Packs Lua scripts, asset folders and asset lists into one signed content package, and can ship
 * chosen bundles inside the application's own data folder. Pack drives the run: it checks names,
 * paths and the key first, hands the bundles from CollectScripts, CollectAssets and
 * CollectAssetList to a PackageBuilder, builds, and then calls InstallBuiltIn if a data folder was
 * given. The collectors share only the file helpers and hold no state, so each can be called
 * alone. The code bundle has to reach the builder before the asset bundles. Wrong input ends in a
 * PackError whose text names the option or file concerned.
 */
#include "tools/content_packer/lib/ContentPacker.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundle.h"
#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/Manifest.h"
#include "startup/config/ConfigKeys.h"

namespace content_packer {

namespace fs = std::filesystem;

namespace {

// Wording for error messages only; assetpkg::IsPlainFileName does the actual check, so this text
// has to change together with it.
constexpr const char* kPlainRule = "A-Z a-z 0-9 . _ -, not starting with '.', no \"..\"";

// Binary mode keeps line endings and zero bytes as they are on disk, which matters because the
// result becomes an asset payload or a key. An empty file gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError("cannot read '" + path.string() + "'");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The size test comes first because a suffix longer than the text would make the subtraction wrap
// around.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char holds for bytes above 127 where char is signed. UTF-8 names therefore pass through
// without trouble.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Looks at each part of the path, so "a/.git/config" is hidden because of its folder. Callers pass
// a path relative to the scanned folder; a dot in the name of a folder above it does not count.
bool Hidden(const fs::path& relative) {
    return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) {
        const std::string name = part.string();
        return !name.empty() && name.front() == '.';
    });
}

// The error_code overload makes a missing or unreadable path come back as false, so the user gets
// a PackError naming the option and not a filesystem exception.
void RequireFolder(const fs::path& folder, std::string_view what) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw PackError(std::string(what) + " '" + folder.string() + "' is not a folder");
}

// Files under a folder by relative path ('/' separators), in path order, hidden names left out.
std::vector<std::pair<std::string, fs::path>> ListFiles(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // fs::relative resolves symbolic links first. A link to a file outside the folder
        // therefore gets a path starting with "..", which Hidden drops on the next line.
        const fs::path relative = fs::relative(entry.path(), folder);
        if (Hidden(relative)) continue;
        files.emplace_back(relative.generic_string(), entry.path());
    }
    // Directory iteration has no defined order. Sorting gives the same bundle content, and the
    // same choice of which duplicate is reported, on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Compiles without running, so a broken script is found here and not on a player's device.
void CheckLuaSyntax(const std::string& source, const fs::path& file) {
    lua_State* state = luaL_newstate();
    // A plain runtime_error, unlike the PackError below, because this failure has nothing to do
    // with the user's input.
    if (!state) throw std::runtime_error("cannot create a Lua state to check the scripts");
    // The leading "@" tells Lua that the chunk name is a file name, so a syntax error reads
    // "path:line: message" and needs no further location in the PackError.
    const std::string chunkName = "@" + file.string();
    const int status = luaL_loadbuffer(state, source.data(), source.size(), chunkName.c_str());
    std::string message;
    if (status != 0) {
        const char* text = lua_tostring(state, -1);
        // The text belongs to the Lua state, so it is copied before lua_close frees it. The throw
        // waits until after the close so that the state does not leak.
        message = text ? text : "unknown error";
    }
    lua_close(state);
    if (status != 0) throw PackError("script " + message);
}

// Cuts at the first dot, not the last, so "ui/Panel.prefab.json" gives "Panel". A file name that
// starts with a dot gives an empty address.
std::string AddressOf(const std::string& relativePath) {
    const std::string name = fs::path(relativePath).filename().string();
    return name.substr(0, name.find('.'));
}

// Picks the asset type from the file name, in this order: template suffix, scene suffix, known
// text extension, and binary for everything else. The address is left for CollectAssets, which can
// give it out only after seeing all files.
assetpkg::BuildAsset MakeAsset(const std::string& relative, const fs::path& file) {
    const std::string path = kAssetPrefix + relative;
    std::string bytes = ReadFile(file);
    // Only this copy is lower-cased, for comparing suffixes; the asset path keeps the case it has
    // on disk.
    const std::string lowerName = Lower(fs::path(relative).filename().string());
    const auto json = [&](const char* what) {
        // With exceptions turned off, a parse error gives a discarded value. It can then be
        // reported together with the not-an-object case, under the file's name.
        nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object())
            throw PackError(std::string(what) + " '" + file.string() + "' is not a JSON object");
        return parsed;
    };
    // CheckEntry answers with the reason for a refusal, or an empty string when it accepts.
    // Templates and scenes go through it here; text and binary assets do not.
    const auto checked = [&](assetpkg::BuildAsset asset) {
        const std::string refused =
            engine::AssetBundle::CheckEntry(asset.Type, fs::path(path).stem().string(), asset.Payload, file.string());
        if (!refused.empty()) throw PackError("asset '" + path + "': " + refused);
        return asset;
    };
    if (EndsWith(lowerName, kTemplateSuffix)) return checked(assetpkg::BuildAsset::Template(path, json("template")));
    if (EndsWith(lowerName, kSceneSuffix)) return checked(assetpkg::BuildAsset::Scene(path, json("scene")));
    const std::string extension = Lower(fs::path(relative).extension().string());
    const bool text =
        std::find(std::begin(kTextExtensions), std::end(kTextExtensions), extension) != std::end(kTextExtensions);
    if (text) return assetpkg::BuildAsset::Text(path, std::move(bytes));
    return {path, {}, engine::AssetBundle::kBinaryAssetType, std::move(bytes), {}};
}

// Flattens a path below the raw folder into one file name: "video/intro.v2.mp4" loses its last
// extension and becomes "raw_video_intro_v2". Different paths can meet in one stem, as "a/b.bin"
// and "a_b.bin" both give "raw_a_b", so CollectAssets checks for that.
std::string RawStem(const std::string& relativeUnderRaw) {
    std::string stem = "raw_" + fs::path(relativeUnderRaw).replace_extension().generic_string();
    std::replace(stem.begin(), stem.end(), '/', '_');
    std::replace(stem.begin(), stem.end(), '.', '_');
    return stem;
}

// Units step at 1024 and 1024 * 1024: 1023 prints as "1023 B", 1536 as "1.5 KiB" and 1048576 as
// "1.0 MiB".
std::string FormatBytes(std::uint64_t bytes) {
    constexpr double kKiB = 1024.0;
    std::ostringstream s;
    if (bytes < 1024)
        s << bytes << " B";
    else if (bytes < 1024 * 1024)
        s << std::fixed << std::setprecision(1) << bytes / kKiB << " KiB";
    else
        s << std::fixed << std::setprecision(1) << bytes / (kKiB * kKiB) << " MiB";
    return s.str();
}

// Compares whole path parts, not characters, so "/out2/key" is not under "/out". A path counts as
// being under itself. weakly_canonical resolves links and ".." in the existing part and also
// accepts a path whose end does not exist yet, such as an output folder before the first pack.
bool IsUnder(const fs::path& path, const fs::path& folder) {
    const fs::path p = fs::weakly_canonical(path);
    const fs::path f = fs::weakly_canonical(folder);
    const auto [fEnd, pEnd] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return fEnd == f.end();
}

// "<stem>" of a stored name "<stem>_<sha256><extension>".
std::string StemOf(const assetpkg::BundleRecord& record) {
    const std::size_t dot = record.FileName.rfind('.');
    // For "ui_<64 hex digits>.x" the last dot is at 67, and 67 - 64 - 1 = 2 leaves "ui". Counting
    // back from the dot keeps underscores inside the stem intact.
    const std::size_t digestStart = dot - assetpkg::content_format::kSha256HexLength - 1; // the '_' before it
    return record.FileName.substr(0, digestStart);
}

// Ships the chosen files and merges their elements into the application's built-in list.
std::vector<assetpkg::BuildinFileManifest::Element>
InstallBuiltIn(const PackOptions& options, const assetpkg::BuildResult& build, std::ostream& progress) {
    const fs::path data = *options.BuiltinDataFolder;
    RequireFolder(data, "--builtin");
    std::vector<std::string> fileNames;
    // Maps a stem the user typed to the stored name, which contains a digest nobody can know
    // before the build. The known stems are gathered on the way so that the error can list them.
    const auto fileOf = [&](const std::string& stem) -> std::string {
        std::string known;
        for (const auto& b : build.Manifest.Bundles) {
            if (StemOf(b) == stem) return b.FileName;
            known += (known.empty() ? "" : ", ") + StemOf(b);
        }
        throw PackError("--builtin-bundles names '" + stem + "', which is not a bundle of this package (" + known +
                        ")");
    };
    // An explicit list is taken as given and may name the code bundle. Without a list, all bundles
    // except code are shipped. Unknown stems throw here, before anything in the data folder is
    // deleted.
    if (options.BuiltinBundles) {
        for (const auto& stem : *options.BuiltinBundles)
            fileNames.push_back(fileOf(stem));
    } else {
        for (const auto& b : build.Manifest.Bundles) {
            if (b.Kind != assetpkg::BundleKind::Code) fileNames.push_back(b.FileName);
        }
    }

    const fs::path streaming = data / "StreamingAssets";
    const fs::path shipped = streaming / assetpkg::content_format::kBuildinFolderName / options.Package;
    // The folder holds one version of the package: what an earlier pack shipped goes.
    std::error_code ec;
    // A folder that does not exist is no error for remove_all, so the first pack passes too.
    // Clearing must come before the install, which writes into the same place.
    fs::remove_all(shipped, ec);
    if (ec) throw std::runtime_error("cannot empty '" + shipped.string() + "': " + ec.message());
    auto elements = assetpkg::PackageBuilder::InstallBuiltIn(build, streaming, fileNames);

    const fs::path listFile = data / "Resources" / assetpkg::BuildinFileManifest::kResourceFileName;
    assetpkg::BuildinFileManifest list;
    // The list is shared by all packages of the application, so an existing one is read and
    // extended. Without a file the merge starts from an empty list.
    if (fs::exists(listFile)) {
        try {
            list = assetpkg::BuildinFileManifest::Parse(ReadFile(listFile));
        } catch (const std::runtime_error& e) {
            throw PackError("cannot merge into '" + listFile.string() + "': " + e.what());
        }
    }
    // Dropping this package's old entries first means that packing twice replaces them and does
    // not list them twice. Entries of other packages stay.
    std::erase_if(list.BuildinFiles, [&](const auto& e) { return e.PackageName == options.Package; });
    list.BuildinFiles.insert(list.BuildinFiles.end(), elements.begin(), elements.end());
    fs::create_directories(listFile.parent_path());
    std::ofstream out(listFile, std::ios::binary | std::ios::trunc);
    out << list.Serialize();
    if (!out) throw std::runtime_error("cannot write '" + listFile.string() + "'");
    progress << "content_packer: built-in: " << elements.size() << " bundle file(s) with the version and manifest into "
             << shipped.string() << ", listed in " << listFile.string() << "\n";
    return elements;
}

} // namespace

// Returns a relative path; Pack joins it to the output root.
fs::path HotUpdateFolder(std::string_view subChannel) { return fs::path(std::string(subChannel)) / PlatformStr::adr; }

// Merges all script folders into a single code bundle, keyed by the path relative to each folder.
// Modules go in sorted by that path, whatever the order of the folders.
assetpkg::BuildBundle CollectScripts(const std::vector<fs::path>& folders) {
    if (folders.empty()) throw PackError("no --scripts folder given");
    std::map<std::string, fs::path> scripts; // module file path -> file
    for (const auto& folder : folders) {
        RequireFolder(folder, "--scripts");
        for (const auto& [relative, file] : ListFiles(folder)) {
            // The comparison is case-sensitive, and other files in a script folder are skipped
            // silently.
            if (fs::path(relative).extension() != ".lua") continue;
            // emplace does not overwrite, so on a clash the iterator still points to the first
            // file and the message can show both.
            const auto [it, added] = scripts.emplace(relative, file);
            if (!added)
                throw PackError("script '" + relative + "' is in two script folders: '" + it->second.string() +
                                "' and '" + file.string() + "'");
        }
    }
    if (scripts.empty()) throw PackError("no *.lua scripts under the --scripts folder(s)");
    // The keys are relative paths, so a script of this name inside a subfolder does not satisfy
    // the check.
    if (!scripts.contains(kEntryScript))
        throw PackError(std::string("no ") + kEntryScript +
                        " at the top of the --scripts folder(s): the client runs it first");
    assetpkg::BuildBundle bundle;
    bundle.Stem = kCodeStem;
    bundle.Kind = assetpkg::BundleKind::Code;
    for (const auto& [relative, file] : scripts) {
        std::string source = ReadFile(file);
        // Must run before the source is moved into the asset on the next line.
        CheckLuaSyntax(source, file);
        bundle.Assets.push_back(assetpkg::BuildAsset::Text(kScriptPrefix + relative, std::move(source)));
    }
    return bundle;
}

// Groups files by top-level folder: those directly in the root share one bundle, each subfolder
// gets its own, and each file below the raw folder becomes a bundle by itself. Addresses are
// assigned in a second pass, because only then is it known which names are unique. The result is
// ordered by stem.
std::vector<assetpkg::BuildBundle> CollectAssets(const fs::path& folder, std::ostream& progress) {
    RequireFolder(folder, "--assets");
    std::map<std::string, assetpkg::BuildBundle> bundles; // by stem
    std::map<std::string, std::vector<std::pair<std::string, assetpkg::BuildAsset*>>> byAddress;
    for (const auto& [relative, file] : ListFiles(folder)) {
        const std::string path = kAssetPrefix + relative;
        if (path.find(kScriptKey) != std::string::npos)
            throw PackError("asset '" + file.string() + "': paths with \"" + kScriptKey +
                            "\" are the scripts' (the client takes the first such path for the code bundle)");
        const std::size_t slash = relative.find('/');
        // An empty top means the file lies directly in the assets folder. For "icons/small/a.png"
        // it is "icons", so deeper folders do not split a bundle further.
        const std::string top = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        assetpkg::BuildBundle* bundle = nullptr;
        if (top == kRawFolder) {
            const std::string stem = RawStem(relative.substr(slash + 1));
            std::string extension = fs::path(relative).extension().string();
            if (extension.empty()) extension = kDefaultRawExtension;
            // The "x" stands in for a stem, since a plain name may not start with a dot and the
            // extension does.
            if (!assetpkg::IsPlainFileName(stem) || !assetpkg::IsPlainFileName("x" + extension))
                throw PackError("raw file '" + file.string() + "' needs a plain name (" + kPlainRule + ")");
            // One raw bundle holds exactly one file, so an existing stem is a clash here, whereas
            // the other branch adds to the bundle it finds.
            if (bundles.contains(stem))
                throw PackError("raw file '" + file.string() + "' gives the same stored name as another: " + stem);
            bundle = &bundles[stem];
            bundle->Stem = stem;
            bundle->Kind = assetpkg::BundleKind::Raw;
            bundle->RawExtension = extension;
        } else {
            const std::string stem =
                top.empty() ? std::string(kRootAssetStem) : std::string(kRootAssetStem) + "_" + top;
            if (!assetpkg::IsPlainFileName(stem))
                throw PackError("asset folder '" + (folder / top).string() + "' needs a plain name (" + kPlainRule +
                                ")");
            // Creates the bundle for the first file of a folder and returns the same one for later
            // files. Map elements do not move on insertion, so the pointer stays valid.
            bundle = &bundles[stem];
            bundle->Stem = stem;
        }
        bundle->Assets.push_back(MakeAsset(relative, file));
    }
    // Addresses point into the bundles' asset lists, which no longer grow.
    for (auto& [stem, bundle] : bundles) {
        for (auto& asset : bundle.Assets) {
            const std::string address = AddressOf(asset.Path);
            if (!address.empty()) byAddress[address].emplace_back(asset.Path, &asset);
        }
    }
    for (auto& [address, assets] : byAddress) {
        // An address has to mean one asset. If "ui/Panel.txt" and "world/Panel.bin" both give
        // "Panel", neither gets it; this is a warning, not an error, because the paths still work.
        if (assets.size() == 1) {
            assets.front().second->Address = address;
            continue;
        }
        progress << "content_packer: warning: address '" << address << "' would name " << assets.size() << " assets (";
        for (std::size_t i = 0; i < assets.size(); ++i)
            progress << (i ? ", " : "") << assets[i].first;
        progress << "): they are reached by path only\n";
    }
    std::vector<assetpkg::BuildBundle> out;
    for (auto& [stem, bundle] : bundles)
        out.push_back(std::move(bundle));
    return out;
}

// Reads bundles described by a JSON file, where the list itself sets stem, path and type, and not
// the folder layout as in CollectAssets. Messages count bundles and assets from 0, matching their
// array positions.
std::vector<assetpkg::BuildBundle> CollectAssetList(const fs::path& listFile, std::string_view package) {
    const std::string where = "--asset-list '" + listFile.string() + "'";
    const nlohmann::json list = nlohmann::json::parse(ReadFile(listFile), nullptr, false);
    if (list.is_discarded() || !list.is_object()) throw PackError(where + " is not a JSON object");
    const auto text = [&](const nlohmann::json& object, const char* key, const std::string& what,
                          bool required) -> std::string {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) throw PackError(where + ": " + what + " has no \"" + key + "\"");
            return {};
        }
        // A key that is present must hold a non-empty string even when it is optional; only
        // leaving it out gives the empty result.
        if (!it->is_string() || it->get<std::string>().empty())
            throw PackError(where + ": \"" + key + "\" of " + what + " is not a non-empty text");
        return it->get<std::string>();
    };
    const std::string listPackage = text(list, "package", "the list", false);
    // A list that names no package can be used for any package.
    if (!listPackage.empty() && listPackage != package)
        throw PackError(where + " is for the package '" + listPackage + "', not '" + std::string(package) + "'");
    const auto bundles = list.find("bundles");
    if (bundles == list.end() || !bundles->is_array()) throw PackError(where + " has no \"bundles\" array");

    // Made absolute and canonical because payload files are resolved in the same way below, and
    // IsUnder compares the two.
    const fs::path folder = fs::weakly_canonical(fs::absolute(listFile).parent_path());
    std::vector<assetpkg::BuildBundle> out;
    for (std::size_t b = 0; b < bundles->size(); ++b) {
        const nlohmann::json& entry = (*bundles)[b];
        const std::string bundleWhat = "bundle " + std::to_string(b);
        if (!entry.is_object()) throw PackError(where + ": " + bundleWhat + " is not an object");
        assetpkg::BuildBundle bundle;
        bundle.Stem = text(entry, "stem", bundleWhat, true);
        if (!assetpkg::IsPlainFileName(bundle.Stem))
            throw PackError(where + ": stem '" + bundle.Stem + "' is not a plain name (" + kPlainRule + ")");
        const auto assets = entry.find("assets");
        if (assets == entry.end() || !assets->is_array() || assets->empty())
            throw PackError(where + ": bundle '" + bundle.Stem + "' has no \"assets\"");
        for (std::size_t a = 0; a < assets->size(); ++a) {
            const nlohmann::json& item = (*assets)[a];
            const std::string what = "asset " + std::to_string(a) + " of bundle '" + bundle.Stem + "'";
            if (!item.is_object()) throw PackError(where + ": " + what + " is not an object");
            assetpkg::BuildAsset asset;
            asset.Path = text(item, "path", what, true);
            if (asset.Path.find(kScriptKey) != std::string::npos)
                throw PackError(where + ": asset '" + asset.Path + "': paths with \"" + kScriptKey +
                                "\" are the scripts'");
            asset.Type = text(item, "type", what, true);
            // Payload files stay inside the list's folder, so a list cannot pack files from elsewhere.
            const fs::path file = fs::weakly_canonical(folder / text(item, "file", what, true));
            // The path is already resolved, so "../x", an absolute path or a link leading out of
            // the folder is caught here, before the file is read.
            if (!IsUnder(file, folder))
                throw PackError(where + ": the file of '" + asset.Path + "' lies outside the list's folder");
            asset.Payload = ReadFile(file);
            // Without an "address" key the file name up to its first dot is used, as for collected
            // assets.
            asset.Address = item.contains("address") ? text(item, "address", what, true) : AddressOf(asset.Path);
            if (const auto tags = item.find("tags"); tags != item.end()) {
                if (!tags->is_array()) throw PackError(where + ": \"tags\" of '" + asset.Path + "' is not an array");
                for (const auto& tag : *tags) {
                    if (!tag.is_string() || tag.get<std::string>().empty())
                        throw PackError(where + ": a tag of '" + asset.Path + "' is not a non-empty text");
                    asset.Tags.push_back(tag.get<std::string>());
                }
            }
            // The type is free text from the list, so each asset is checked against its payload,
            // whatever its type.
            const std::string refused = engine::AssetBundle::CheckEntry(asset.Type, fs::path(asset.Path).stem().string(),
                                                                        asset.Payload, file.string());
            if (!refused.empty()) throw PackError(where + ": asset '" + asset.Path + "' (" + asset.Type + "): " + refused);
            bundle.Assets.push_back(std::move(asset));
        }
        out.push_back(std::move(bundle));
    }
    return out;
}

// Checks run from cheap to costly, and nothing is written until the builder runs. Problems with
// the options, scripts or assets thus leave the output folder as it was.
PackResult Pack(const PackOptions& options, std::ostream& progress) {
    const std::string subChannel = options.SubChannel.empty() ? std::string(BuildKeys::SubChannel) : options.SubChannel;
    if (!assetpkg::IsPlainFileName(options.Package))
        throw PackError("--package '" + options.Package + "' is not a plain name (" + kPlainRule + ")");
    if (!assetpkg::IsPlainFileName(options.Version))
        throw PackError("--version '" + options.Version + "' is not a plain name (" + kPlainRule + ")");
    if (!assetpkg::IsPlainFileName(subChannel))
        throw PackError("--sub-channel '" + subChannel + "' is not a plain name (" + kPlainRule + ")");
    if (options.OutputRoot.empty()) throw PackError("no --out folder given");
    if (options.KeyFile.empty()) throw PackError("no --key file given");
    std::error_code ec;
    if (!fs::is_regular_file(options.KeyFile, ec))
        throw PackError("--key '" + options.KeyFile.string() + "' is not a file");
    // The content server publishes everything under the output root; the private key must not be there.
    if (IsUnder(options.KeyFile, options.OutputRoot))
        throw PackError("--key '" + options.KeyFile.string() + "' lies under --out '" + options.OutputRoot.string() +
                        "', which is served to everybody");
    // Script folders are scanned recursively, so output written inside one could be picked up as
    // input by the next pack. The same reason holds for the list and assets folders below.
    for (const auto& folder : options.ScriptFolders) {
        if (IsUnder(options.OutputRoot, folder))
            throw PackError("--out '" + options.OutputRoot.string() + "' lies under the --scripts folder '" +
                            folder.string() + "'");
    }
    for (const auto& listFile : options.AssetLists) {
        if (IsUnder(options.OutputRoot, listFile.parent_path()))
            throw PackError("--out '" + options.OutputRoot.string() + "' lies under the folder of --asset-list '" +
                            listFile.string() + "'");
    }
    if (options.AssetsFolder && IsUnder(options.OutputRoot, *options.AssetsFolder))
        throw PackError("--out '" + options.OutputRoot.string() + "' lies under the --assets folder '" +
                        options.AssetsFolder->string() + "'");

    const std::string keyPem = ReadFile(options.KeyFile);
    PackResult result;
    // Deriving the public key also proves that the key file is usable, before any script or asset
    // is read.
    try {
        result.PublicKeyHex = assetpkg::Ed25519PublicKeyHex(keyPem);
    } catch (const std::runtime_error&) {
        throw PackError("--key '" + options.KeyFile.string() + "' is not a PEM Ed25519 private key");
    }
    const auto permissions = fs::status(options.KeyFile, ec).permissions();
    // Any group or other permission bit triggers the warning: mode 640 does, 600 does not. Packing
    // goes on either way.
    if ((permissions & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
        progress << "content_packer: warning: the private key '" << options.KeyFile.string()
                 << "' is readable by others (chmod 600 it)\n";
    // Compares the key with the one compiled into this build. A mismatch only warns, because the
    // package may be meant for clients of another build; a match prints nothing.
    const std::string_view buildKey = assetpkg::build_config::kManifestPublicKeyHex;
    if (buildKey.empty()) {
        progress << "content_packer: note: this build has no manifest public key, so its clients do not check "
                    "signatures; configure with -DCLIENT_MANIFEST_PUBLIC_KEY="
                 << result.PublicKeyHex << " to check them\n";
    } else if (buildKey != result.PublicKeyHex) {
        progress << "content_packer: warning: --key is not this build's signing key (" << buildKey
                 << "): this build's clients will refuse the manifest\n";
    }

    assetpkg::PackageBuilder builder(options.Package, options.Version);
    builder.SetSigningKeyPem(keyPem);
    assetpkg::BuildBundle code = CollectScripts(options.ScriptFolders);
    progress << "content_packer: scripts: " << code.Assets.size() << " file(s) checked\n";
    // Counted before the move on the next line, which leaves the bundle's contents unspecified.
    std::size_t assetCount = code.Assets.size();
    builder.AddBundle(std::move(code)); // first: the client takes the first path with "/_Lua/"
    if (options.AssetsFolder) {
        for (auto& bundle : CollectAssets(*options.AssetsFolder, progress)) {
            progress << "content_packer: bundle " << bundle.Stem << ": " << bundle.Assets.size() << " asset(s)\n";
            assetCount += bundle.Assets.size();
            builder.AddBundle(std::move(bundle));
        }
    }

    for (const auto& listFile : options.AssetLists) {
        for (auto& bundle : CollectAssetList(listFile, options.Package)) {
            progress << "content_packer: bundle " << bundle.Stem << ": " << bundle.Assets.size() << " asset(s) from "
                     << listFile.filename().string() << "\n";
            assetCount += bundle.Assets.size();
            builder.AddBundle(std::move(bundle));
        }
    }

    result.HotUpdateRoot = options.OutputRoot / HotUpdateFolder(subChannel);
    progress << "content_packer: writing " << options.Package << " " << options.Version << " into "
             << result.HotUpdateRoot.string() << "\n";
    try {
        // The builder reports input it rejects as invalid_argument, which is turned into a
        // PackError so that callers see it as a mistake in the input. Other exceptions pass
        // through unchanged.
        result.Build = builder.Build(result.HotUpdateRoot);
    } catch (const std::invalid_argument& e) {
        throw PackError(e.what());
    }
    std::uint64_t total = 0;
    for (const auto& b : result.Build.Manifest.Bundles) {
        const char* stored = b.Kind == assetpkg::BundleKind::Assets ? "scrambled" : "plain";
        progress << "content_packer:   " << b.FileName << " " << FormatBytes(b.Size) << " ("
                 << assetpkg::BundleKindName(b.Kind) << ", " << stored << ")\n";
        total += b.Size;
    }
    progress << "content_packer: manifest " << assetpkg::ManifestFileName(options.Package, options.Version)
             << " signed by " << result.PublicKeyHex << "\n";
    // Has to follow the build, since the stored file names it copies and the manifest it searches
    // exist only then.
    if (options.BuiltinDataFolder) result.Builtin = InstallBuiltIn(options, result.Build, progress);
    progress << "content_packer: done: " << result.Build.Manifest.Bundles.size() << " bundle file(s), " << assetCount
             << " asset(s), " << FormatBytes(total) << "\n";
    return result;
}

} // namespace content_packer
