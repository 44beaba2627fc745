#pragma once
// Enumerations and small value types shared by the whole package.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetpkg {

// Where a package takes its manifest and bundle files from (values are stable: settings store them).
enum class PlayMode : std::uint8_t {
    EditorSimulation = 0, // a manifest file and its bundles in a local build folder; nothing is downloaded
    Offline = 1,          // only the files shipped in the application's built-in folder
    Host = 2,             // built-in files (through the built-in query), else the cache, else the remote host
    Web = 3,              // as Host
};

// How strictly cached files are checked when a package initialises and before a downloader counts them as
// present; a file that fails is deleted (and downloaded again when needed).
enum class VerifyLevel : std::uint8_t {
    Low = 0,    // the file exists
    Middle = 1, // ... and has the manifest's size
    High = 2,   // ... and has the manifest's SHA-256 digest
};

// The state of an operation or a handle.
enum class OperationStatus : std::uint8_t {
    None = 0,       // not started
    Processing = 1, // running
    Succeeded = 2,
    Failed = 3, // see the error text
};

// What a manifest bundle entry holds and how it is stored.
enum class BundleKind : std::uint8_t {
    Assets = 0, // an engine bundle, every byte XORed with the build's key
    Code = 1,   // an engine bundle of scripts, stored plain
    Raw = 2,    // one raw file, stored plain (raw-file handles give its local path)
};

// "EditorSimulation", "Offline", "Host", "Web"; "Unknown" for other values.
std::string_view PlayModeName(PlayMode mode);
// "assets", "code", "raw": the manifest's text for a kind.
std::string_view BundleKindName(BundleKind kind);

// What the package knows about one asset location. Returned by value; a record for a location that the
// active manifest does not list carries an Error text and empty fields apart from PackageName and Location.
struct AssetInfo {
    std::string PackageName;
    std::string Location;          // the address or path that was asked for
    std::string AssetPath;         // the asset's path in the manifest ("Assets/Art/_Lua/Init.lua")
    std::string Address;           // its optional short address; empty when it has none
    std::string AssetType;         // the engine entry type name ("engine.TextAsset", "engine.GameObject", ...)
    std::string BundleName;        // file name of the bundle (or raw file) that holds it
    std::vector<std::string> Tags; // as listed in the manifest
    std::string Error;             // empty for a known asset

    bool IsInvalid() const { return !Error.empty(); }
};

} // namespace assetpkg
