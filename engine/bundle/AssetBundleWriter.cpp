/*
 * Collects named entries in memory and serialises them into one bundle: header, entry table, then
 * payloads back to back. The typed Add calls turn their input into a payload string and go through
 * AddEntry, which enforces the name and type rules, so ToBytes can encode strings without checking
 * them again. ToBytes is const and rebuilds everything from the stored entries on each call, and
 * WriteToFile puts that result on disk after an optional prefix. The CRC-32 helpers cover both the
 * payloads and the table.
 */
#include "engine/bundle/AssetBundleWriter.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <zlib.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFormat.h"

namespace engine {
namespace {

namespace fmt = bundle_format;

// Shifting out the low byte first gives little-endian output on any host: 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The caller must keep `s` within kMaxStringLength: the cast would wrap 65536 to a stored length
// of 0 while all the bytes still followed, shifting every later field.
void PutString(std::vector<std::uint8_t>& out, std::string_view s) {
    PutU16(out, static_cast<std::uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void CheckString(std::string_view what, std::string_view value) {
    if (value.size() > fmt::kMaxStringLength) {
        throw std::invalid_argument("AssetBundleWriter: " + std::string(what) + " is longer than " +
                                    std::to_string(fmt::kMaxStringLength) + " bytes");
    }
}

} // namespace

// An empty range skips the loop and returns `previous` unchanged, so zlib is never handed the null
// pointer an empty span may hold, which would make it restart at 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous) {
    uLong crc = previous;
    // zlib takes lengths as uInt; feed large ranges in pieces.
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - done);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous) {
    return Crc32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                 previous);
}

AssetBundleWriter::AssetBundleWriter(std::string bundleName) : m_bundleName(std::move(bundleName)) {
    // Tests the member because the parameter has already been moved from.
    CheckString("the bundle name", m_bundleName);
}

void AssetBundleWriter::AddText(std::string name, std::string_view text) {
    AddEntry(std::move(name), AssetBundle::kTextAssetType, std::string(text));
}

void AssetBundleWriter::AddBytes(std::string name, std::span<const std::uint8_t> bytes) {
    AddEntry(std::move(name), AssetBundle::kBinaryAssetType, std::string(bytes.begin(), bytes.end()));
}

void AssetBundleWriter::AddTemplate(std::string name, const nlohmann::json& templateJson) {
    // Only the outer shape is tested. The order of the tests matters: operator[] on a const json
    // requires the key to exist, so contains() has to come first.
    const bool single =
        templateJson.is_object() &&
        (templateJson.contains("object") || (templateJson.contains("objects") && templateJson["objects"].is_array() &&
                                             templateJson["objects"].size() == 1));
    if (!single) throw std::invalid_argument("AssetBundleWriter: template '" + name + "' must hold one object");
    AddEntry(std::move(name), AssetBundle::kTemplateType, templateJson.dump());
}

void AssetBundleWriter::AddScene(std::string name, const nlohmann::json& sceneJson) {
    AddEntry(std::move(name), AssetBundle::kSceneType, sceneJson.dump());
}

void AssetBundleWriter::AddEntry(std::string name, std::string type, std::string payload) {
    if (name.empty()) throw std::invalid_argument("AssetBundleWriter: an asset name is empty");
    if (type.empty()) throw std::invalid_argument("AssetBundleWriter: asset '" + name + "' has no type");
    // The message quotes at most 64 bytes of the name, since the name failing here is over 65535
    // bytes long.
    CheckString("asset name '" + name.substr(0, 64) + "'", name);
    CheckString("the type of '" + name + "'", type);
    // Names are compared byte for byte, so "A" and "a" may coexist. Every check runs before the
    // push, so a rejected entry leaves the writer as it was.
    for (const Entry& e : m_entries) {
        if (e.name == name) throw std::invalid_argument("AssetBundleWriter: duplicate asset name '" + name + "'");
    }
    m_entries.push_back(Entry{std::move(name), std::move(type), std::move(payload)});
}

std::vector<std::uint8_t> AssetBundleWriter::ToBytes() const {
    std::vector<std::uint8_t> table;
    PutString(table, m_bundleName);
    // Payload offsets are stored inside the table but depend on its full length, so that length is
    // computed first. The sum must mirror the fields written in the loop below. With no bundle
    // name and one entry "a" of type "engine.Binary", it is 2 + (2+1) + (2+13) + 20 = 40, so the
    // first payload starts at 20 + 40 = 60.
    std::size_t tableSize = table.size();
    for (const Entry& e : m_entries)
        tableSize += 2 + e.name.size() + 2 + e.type.size() + 8 + 8 + 4;
    std::uint64_t offset = fmt::kHeaderSize + tableSize;
    for (const Entry& e : m_entries) {
        PutString(table, e.name);
        PutString(table, e.type);
        PutU64(table, offset);
        PutU64(table, e.payload.size());
        PutU32(table, Crc32(e.payload));
        // An empty payload does not advance the offset, so the next entry shares it. After the
        // last entry, `offset` equals the size of the whole bundle, which the reserve below relies
        // on.
        offset += e.payload.size();
    }

    if (table.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("AssetBundleWriter: the entry table is larger than the format allows");
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(offset));
    for (char c : fmt::kMagic)
        out.push_back(static_cast<std::uint8_t>(c));
    PutU16(out, fmt::kFormatVersion);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(m_entries.size()));
    PutU32(out, static_cast<std::uint32_t>(table.size()));
    PutU32(out, Crc32(table));
    out.insert(out.end(), table.begin(), table.end());
    // Must follow the same order as the offset loop, or the table would point at the wrong
    // payloads.
    for (const Entry& e : m_entries)
        out.insert(out.end(), e.payload.begin(), e.payload.end());
    return out;
}

void AssetBundleWriter::WriteToFile(const std::filesystem::path& path, std::string_view prefix) const {
    // Built before the file is opened, so an exception from ToBytes leaves an existing file
    // untouched. Offsets count from the bundle's own first byte, so the prefix does not change
    // them; a loader passes the prefix length as its offset.
    const std::vector<std::uint8_t> bytes = ToBytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a failure that appears only then, such as a full
    // disk, is still caught by the test below. A failed open also ends up there.
    out.close();
    if (!out) throw std::runtime_error("AssetBundleWriter: could not write '" + path.string() + "'");
}

} // namespace engine
