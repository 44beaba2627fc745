#pragma once
// Writes bundles in the format of engine/bundle/BundleFormat.h (the content packer and tests use it).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AssetBundleWriter {
public:
    // `bundleName` goes into the header and identifies the bundle once loaded; empty: the file name does.
    explicit AssetBundleWriter(std::string bundleName = "");

    // Each Add throws std::invalid_argument for an empty or duplicate name, a name or type longer than the
    // format allows, or a template that is not one object. Entries keep the order of the calls.
    void AddText(std::string name, std::string_view text);
    void AddBytes(std::string name, std::span<const std::uint8_t> bytes);
    void AddTemplate(std::string name, const nlohmann::json& templateJson);
    void AddScene(std::string name, const nlohmann::json& sceneJson);
    // An entry of any registered type name with its payload as stored.
    void AddEntry(std::string name, std::string type, std::string payload);

    // The whole bundle.
    std::vector<std::uint8_t> ToBytes() const;
    // Writes the bundle to `path` after `prefix` (bytes that come before it, for offset loading); throws
    // std::runtime_error naming the file when it cannot be written.
    void WriteToFile(const std::filesystem::path& path, std::string_view prefix = {}) const;

private:
    struct Entry {
        std::string name;
        std::string type;
        std::string payload;
    };
    std::string m_bundleName;
    std::vector<Entry> m_entries;
};

// The zlib CRC-32 of a byte range (what the bundle format and the `crc` arguments use); pass the CRC of
// the bytes before to continue a running one.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);
std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous = 0);

} // namespace engine
