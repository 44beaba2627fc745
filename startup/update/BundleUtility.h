#pragma once
// Small static helpers of the start-up update: platform name, byte-size text, MD5 text, directory creation,
// JSON loading of a settings object and a two-button error dialog.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class BundleUtility {
public:
    static constexpr const char* nonsupport = "Nonsupport"; // the platform name of every other platform
    static constexpr std::array<double, 4> byteUnits = {1073741824, 1048576, 1024, 1}; // largest first
    static constexpr std::array<const char*, 4> byteUnitsNames = {"GB", "MB", "KB", "B"};
    static constexpr std::size_t kHashBlockSize = 32768;      // bytes read at a time by ComputeHash(stream)
    static constexpr const char* kBadSettingsSuffix = ".bad"; // an unreadable settings file is kept under this

    // "Android", "iOS", "Windows" or "WebGL" by the running platform, else `nonsupport`.
    static std::string GetPlatformName();
    // The count in the largest unit it reaches, "{0:##.##} {1}" (1536 -> "1.5 KB"); 0 and negatives "0 B".
    static std::string FormatBytes(long bytes);
    // Lower-case hexadecimal, two digits per byte.
    static std::string ToHash(std::span<const std::uint8_t> bytes);
    // MD5 of the bytes as ToHash text.
    static std::string ComputeHash(std::span<const std::uint8_t> bytes);
    static std::string ComputeHash(const std::vector<std::uint8_t>& bytes) {
        return ComputeHash(std::span<const std::uint8_t>(bytes));
    }
    // MD5 of the file's content; empty when there is no such file or it cannot be read.
    static std::string ComputeHash(const std::string& filename);
    // MD5 of the stream from its position to its end (an empty rest hashes the empty input), read in blocks
    // of kHashBlockSize; a stream that fails before its end yields the hash of what was read.
    static std::string ComputeHash(std::istream& stream);
    // Creates the directory part of `path` (everything before its last '/') with its parents when it is not
    // empty and does not exist. Throws std::filesystem::filesystem_error when that fails.
    static void CreateDirectoryIfNecessary(const std::string& path);

    // A default T; when `filename` exists, its JSON text overwrites the fields that the JSON holds through
    // T's `from_json(const nlohmann::json&, T&)` (found by argument-dependent lookup; it must assign only
    // the keys present, so the others keep their defaults). On any failure the error is logged, the file is
    // moved aside to filename + kBadSettingsSuffix (replacing an older one) so that nothing of the user's is
    // lost, and a default T is returned.
    template <class T> static T LoadSettingsObjectWithJson(const std::string& filename);

    // MessageBox::Show with an empty title; the first button calls `ok`, the second `no` (either may be empty).
    static void HandleError(const std::string& content, const std::string& okText, const std::string& noText,
                            std::function<void()> ok, std::function<void()> no);

private:
    // The file's text; none when it does not exist. Throws when it exists but cannot be read.
    static std::optional<std::string> ReadSettingsText(const std::string& filename);
    // Logs the failure and moves the file aside.
    static void SetAsideBadSettings(const std::string& filename, const std::exception& error);
};

template <class T> T BundleUtility::LoadSettingsObjectWithJson(const std::string& filename) {
    try {
        T settings{};
        const std::optional<std::string> text = ReadSettingsText(filename);
        if (!text) return settings;
        const nlohmann::json json = nlohmann::json::parse(*text);
        if (!json.is_object()) throw std::runtime_error("the file does not hold a JSON object");
        json.get_to(settings);
        return settings;
    } catch (const std::exception& error) {
        SetAsideBadSettings(filename, error);
    }
    // A fresh object: a failed read may have overwritten some fields already.
    return T{};
}
