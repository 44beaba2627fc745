/*
 * Parses manifest JSON into bundle and asset records, writes such records back as JSON and answers
 * look-ups over them. Parse first checks the records one by one, then uniqueness and cross
 * references, which need the complete list of bundle names; the first fault throws. Index then
 * maps file names, paths and addresses to positions in the public vectors, and the look-ups go
 * through those maps. They therefore hold only while the vectors stay as Parse left them. The name
 * helpers build and check the file names that tie a stored file to its package, version or digest.
 */
#include "packages/assetpkg/Manifest.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace assetpkg {

namespace cf = content_format;

namespace {

// The ranges are spelled out, so the answer does not depend on the locale and the bytes of a
// multi-byte UTF-8 character are refused.
bool IsPlainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Being noreturn, it lets callers use an iterator right after the check that guards it, and lets
// ParseKind end without a return value.
[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error("Manifest refused: " + why); }

std::string RequireString(const nlohmann::json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) Refuse(where + ": \"" + key + "\" must be a string");
    return it->get<std::string>();
}

// A missing key and an explicit null both mean an empty list. A single element that is not a
// string refuses the whole manifest instead of being skipped.
std::vector<std::string> OptionalStrings(const nlohmann::json& object, const char* key, const std::string& where) {
    std::vector<std::string> out;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return out;
    if (!it->is_array()) Refuse(where + ": \"" + key + "\" must be an array of strings");
    for (const auto& item : *it) {
        if (!item.is_string()) Refuse(where + ": \"" + key + "\" must be an array of strings");
        out.push_back(item.get<std::string>());
    }
    return out;
}

BundleKind ParseKind(const std::string& text, const std::string& where) {
    if (text == "assets") return BundleKind::Assets;
    if (text == "code") return BundleKind::Code;
    if (text == "raw") return BundleKind::Raw;
    Refuse(where + ": unknown kind \"" + text + "\"");
}

// Asset paths are entry names, never file paths; still refuse forms that could climb out of a folder.
bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    if (path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // equal to the size, finds an empty part and refuses. With < the loop would end after "a" and
    // accept the path.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > cf::kMaxFileNameLength) return false;
    if (name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), IsPlainChar);
}

std::string VersionFileName(std::string_view packageName) { return std::string(packageName) + cf::kVersionSuffix; }

std::string ManifestFileName(std::string_view packageName, std::string_view packageVersion) {
    return std::string(packageName) + "_" + std::string(packageVersion) + cf::kManifestSuffix;
}

std::string SignatureFileName(std::string_view packageName, std::string_view packageVersion) {
    return ManifestFileName(packageName, packageVersion) + cf::kSignatureSuffix;
}

std::string ContentAddressedName(std::string_view stem, std::string_view sha256Hex, std::string_view extension) {
    return std::string(stem) + "_" + std::string(sha256Hex) + std::string(extension);
}

// Only the last dot splits off the extension, and a name without a dot is compared whole. The size
// test is strict, so something must stand before the underscore: with a 64-digit digest the suffix
// has 65 characters and the base needs at least 66.
bool NameCarriesDigest(std::string_view fileName, std::string_view sha256Hex) {
    const std::size_t dot = fileName.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
    const std::string suffix = "_" + std::string(sha256Hex);
    return base.size() > suffix.size() && base.ends_with(suffix);
}

// Without a line break lineEnd is npos and substr keeps the whole content. "1.2 \r\nnote" gives
// "1.2"; empty content or a blank first line leaves an empty view, which the plain-name check
// turns into no value.
std::optional<std::string> ParseVersionFile(std::string_view content) {
    const std::size_t lineEnd = content.find_first_of("\r\n");
    std::string_view line = content.substr(0, lineEnd);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
    while (!line.empty() && isSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back()))
        line.remove_suffix(1);
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3); // a BOM from an editor
    if (!IsPlainFileName(line)) return std::nullopt;
    return std::string(line);
}

// Empty text becomes 0, the value that BundleFileInfo treats as "no check". "0000001f" gives 31.
// Parse admits just 8 hex digits, so its records always fit 32 bits; a record filled in by hand
// with text that is not hexadecimal makes stoul throw.
std::uint32_t BundleRecord::Crc32Value() const {
    return Crc32.empty() ? 0u : static_cast<std::uint32_t>(std::stoul(Crc32, nullptr, 16));
}

PackageManifest PackageManifest::Parse(std::string_view bytes) {
    // The false argument turns parse exceptions off: malformed text yields a discarded value, so
    // it is reported through Refuse like the other faults.
    const nlohmann::json root = nlohmann::json::parse(bytes, nullptr, false);
    if (root.is_discarded() || !root.is_object()) Refuse("not a JSON object");
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<int>() != cf::kManifestFormatVersion)
        Refuse("\"format\" must be " + std::to_string(cf::kManifestFormatVersion));

    PackageManifest m;
    m.PackageName = RequireString(root, "package", "manifest");
    m.PackageVersion = RequireString(root, "version", "manifest");
    if (!IsPlainFileName(m.PackageName)) Refuse("the package name is not a plain name");
    if (!IsPlainFileName(m.PackageVersion)) Refuse("the version is not a plain name");

    auto bundles = root.find("bundles");
    if (bundles == root.end() || !bundles->is_array()) Refuse("\"bundles\" must be an array");
    for (std::size_t i = 0; i < bundles->size(); ++i) {
        const auto& b = (*bundles)[i];
        const std::string where = "bundle " + std::to_string(i);
        if (!b.is_object()) Refuse(where + " is not an object");
        BundleRecord r;
        r.FileName = RequireString(b, "name", where);
        if (!IsPlainFileName(r.FileName)) Refuse(where + ": the file name is not a plain name");
        // The JSON library stores non-negative integers as unsigned, so this test refuses -1 and
        // 1.5 while 0 passes.
        auto size = b.find("size");
        if (size == b.end() || !size->is_number_unsigned()) Refuse(where + ": \"size\" must be a whole number");
        r.Size = size->get<std::uint64_t>();
        r.Sha256 = RequireString(b, "sha256", where);
        if (!IsLowerHex(r.Sha256, cf::kSha256HexLength)) Refuse(where + ": \"sha256\" must be 64 lowercase hex digits");
        // Since the name contains the digest, two records with different digests can never share a
        // file name, and changed contents need a new name.
        if (!NameCarriesDigest(r.FileName, r.Sha256)) Refuse(where + ": the file name does not carry its digest");
        r.Crc32 = RequireString(b, "crc32", where);
        if (!IsLowerHex(r.Crc32, cf::kCrc32HexLength)) Refuse(where + ": \"crc32\" must be 8 lowercase hex digits");
        r.Kind = ParseKind(RequireString(b, "kind", where), where);
        r.Dependencies = OptionalStrings(b, "dependencies", where);
        m.Bundles.push_back(std::move(r));
    }

    auto assets = root.find("assets");
    if (assets == root.end() || !assets->is_array()) Refuse("\"assets\" must be an array");
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const auto& a = (*assets)[i];
        const std::string where = "asset " + std::to_string(i);
        if (!a.is_object()) Refuse(where + " is not an object");
        AssetRecord r;
        r.Path = RequireString(a, "path", where);
        if (!IsSafeAssetPath(r.Path)) Refuse(where + ": the path \"" + r.Path + "\" is not a clean relative path");
        // A null address counts as absent, and so does an empty string, because the later steps
        // test Address.empty().
        if (a.contains("address") && !a["address"].is_null()) r.Address = RequireString(a, "address", where);
        r.Type = RequireString(a, "type", where);
        if (r.Type.empty()) Refuse(where + ": \"type\" is empty");
        r.Bundle = RequireString(a, "bundle", where);
        r.Tags = OptionalStrings(a, "tags", where);
        m.Assets.push_back(std::move(r));
    }

    // Cross references and uniqueness.
    std::set<std::string, std::less<>> names;
    // All names are collected before any dependency is checked, since a bundle may depend on one
    // that is listed after it.
    for (const auto& b : m.Bundles) {
        if (!names.insert(b.FileName).second) Refuse("the bundle \"" + b.FileName + "\" is listed twice");
    }
    for (const auto& b : m.Bundles) {
        for (const auto& d : b.Dependencies) {
            if (!names.contains(d)) Refuse("the bundle \"" + b.FileName + "\" depends on unlisted \"" + d + "\"");
        }
    }
    // Paths and addresses are kept in separate sets, so an address may equal the path of another
    // asset; FindAsset then prefers the address.
    std::set<std::string, std::less<>> paths, addresses;
    for (const auto& a : m.Assets) {
        if (!paths.insert(a.Path).second) Refuse("the asset path \"" + a.Path + "\" is listed twice");
        if (!a.Address.empty() && !addresses.insert(a.Address).second)
            Refuse("the address \"" + a.Address + "\" is listed twice");
        if (!names.contains(a.Bundle))
            Refuse("the asset \"" + a.Path + "\" names unlisted bundle \"" + a.Bundle + "\"");
    }
    // Comes last because the index stores positions, which must refer to the finished vectors.
    // Positions, unlike pointers, stay right when the manifest is copied or moved.
    m.Index();
    return m;
}

// ordered_json keeps the keys in the order they are inserted here, so equal manifests give
// identical text. An empty address is left out, while empty dependencies and tags are written as
// empty arrays; Parse reads both forms back to the same record. Text that is not valid UTF-8 makes
// dump throw.
std::string PackageManifest::Serialize() const {
    nlohmann::ordered_json root;
    root["format"] = cf::kManifestFormatVersion;
    root["package"] = PackageName;
    root["version"] = PackageVersion;
    root["bundles"] = nlohmann::ordered_json::array();
    for (const auto& b : Bundles) {
        nlohmann::ordered_json j;
        j["name"] = b.FileName;
        j["size"] = b.Size;
        j["sha256"] = b.Sha256;
        j["crc32"] = b.Crc32;
        j["kind"] = std::string(BundleKindName(b.Kind));
        j["dependencies"] = b.Dependencies;
        root["bundles"].push_back(std::move(j));
    }
    root["assets"] = nlohmann::ordered_json::array();
    for (const auto& a : Assets) {
        nlohmann::ordered_json j;
        j["path"] = a.Path;
        if (!a.Address.empty()) j["address"] = a.Address;
        j["type"] = a.Type;
        j["bundle"] = a.Bundle;
        j["tags"] = a.Tags;
        root["assets"].push_back(std::move(j));
    }
    return root.dump(2) + "\n";
}

// Rebuilds the three maps from scratch. Parse is the only caller, so a manifest whose vectors were
// filled directly has empty maps and its look-ups find nothing. emplace keeps the first entry of a
// repeated key, though Parse has refused repeats by then.
void PackageManifest::Index() {
    m_bundleIndex.clear();
    m_pathIndex.clear();
    m_addressIndex.clear();
    for (std::size_t i = 0; i < Bundles.size(); ++i)
        m_bundleIndex.emplace(Bundles[i].FileName, i);
    for (std::size_t i = 0; i < Assets.size(); ++i) {
        m_pathIndex.emplace(Assets[i].Path, i);
        if (!Assets[i].Address.empty()) m_addressIndex.emplace(Assets[i].Address, i);
    }
}

// The pointer leads into Bundles, so it ends with the manifest or with any change that moves the
// vector's elements.
const BundleRecord* PackageManifest::FindBundle(std::string_view fileName) const {
    auto it = m_bundleIndex.find(fileName);
    return it == m_bundleIndex.end() ? nullptr : &Bundles[it->second];
}

const AssetRecord* PackageManifest::FindAsset(std::string_view location) const {
    auto it = m_addressIndex.find(location);
    if (it != m_addressIndex.end()) return &Assets[it->second];
    return FindAssetByPath(location);
}

const AssetRecord* PackageManifest::FindAssetByPath(std::string_view path) const {
    auto it = m_pathIndex.find(path);
    return it == m_pathIndex.end() ? nullptr : &Assets[it->second];
}

std::vector<std::string> PackageManifest::AssetPaths() const {
    std::vector<std::string> out;
    out.reserve(Assets.size());
    for (const auto& a : Assets)
        out.push_back(a.Path);
    return out;
}

std::optional<std::string> PackageManifest::BundleOfAssetPath(std::string_view path) const {
    const AssetRecord* a = FindAssetByPath(path);
    if (a == nullptr) return std::nullopt;
    return a->Bundle;
}

// If A depends on B and C, and B depends on C, the result is C, B, A: a bundle is written out when
// its own dependencies are finished. An unlisted name gives an empty list. The pointers lead into
// Bundles and share its lifetime.
std::vector<const BundleRecord*> PackageManifest::BundleWithDependencies(std::string_view fileName) const {
    std::vector<const BundleRecord*> out;
    std::set<std::string, std::less<>> seen;
    // Iterative depth-first walk; cycles are tolerated (each bundle once).
    struct Frame {
        const BundleRecord* record;
        // Position of the next dependency to visit, so that the walk resumes here when a deeper
        // frame has been popped.
        std::size_t next;
    };
    const BundleRecord* root = FindBundle(fileName);
    if (root == nullptr) return out;
    std::vector<Frame> stack{{root, 0}};
    // Names are marked when they are first met, not when written out. With A and B depending on
    // each other, B finds A already seen, and the walk from A ends with B, A.
    seen.insert(root->FileName);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.record->Dependencies.size()) {
            // next is advanced before the push below, which may reallocate the stack and leave
            // `top` dangling. `dep` stays valid because it refers to the record's own vector, and
            // the continue fetches `top` anew.
            const std::string& dep = top.record->Dependencies[top.next++];
            if (seen.insert(dep).second) {
                if (const BundleRecord* d = FindBundle(dep)) stack.push_back({d, 0});
            }
            continue;
        }
        // Reached once no dependencies are left, which puts them ahead of this bundle in the list.
        out.push_back(top.record);
        stack.pop_back();
    }
    return out;
}

} // namespace assetpkg
