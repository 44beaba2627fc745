#pragma once
// The services a package calls back, given by its owner at initialisation: the log sink (to the package
// system), the bundle-reading service, the built-in-file query and the remote URLs. All are called on the
// main thread only.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "packages/assetpkg/Types.h"

namespace engine {
class AssetBundle;
}

namespace assetpkg {

// Where the package's own messages go. Without a sink they go to engine::Debug (normal, warning, error,
// exception levels).
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Log(std::string_view message) = 0;
    virtual void Warning(std::string_view message) = 0;
    virtual void Error(std::string_view message) = 0;
    // An unexpected exception inside the package's frame work. The sink may throw (a fatal log): the package
    // catches that, ends only the operation concerned, and goes on with the others.
    virtual void Exception(const std::exception& exception) = 0;
};

// One bundle file that the package is about to read.
struct BundleFileInfo {
    std::string PackageName;
    std::string BundleName;         // the manifest's file name
    std::filesystem::path LoadPath; // the local file: built-in, cached or simulated
    std::uint32_t ContentCrc = 0;   // CRC-32 of the bundle's PLAIN bytes (what the engine checks), 0 = none
    BundleKind Kind = BundleKind::Assets;
};

// Opens scrambled bundle files. The package calls it for every Assets-kind bundle; a Code-kind bundle is
// read plain with engine::AssetBundle::LoadFromFile and never reaches the service.
class IBundleReadService {
public:
    virtual ~IBundleReadService() = default;
    // Loads the bundle at info.LoadPath, normally engine::AssetBundle::LoadFromStream(own stream,
    // info.ContentCrc) with a stream that yields the unscrambled bytes. Null on failure (the engine logs
    // why). The loaded bundle belongs to the engine's list; the package unloads it when it is done with it.
    virtual engine::AssetBundle* LoadAssetBundle(const BundleFileInfo& info) = 0;
};

// XORs each of `size` bytes at `data` with `key`, in place (vectorised): the decode step of a bundle stream.
void XorBytesInPlace(char* data, std::size_t size, std::uint8_t key);

// The package's own reading service: a buffered file stream that XORs each delivered byte with `key` (reads
// at least as large as its buffer are decoded in place in the caller's buffer).
// Packages without a service use it with the build's key (build_config::kBundleXorKey).
class XorBundleReadService final : public IBundleReadService {
public:
    explicit XorBundleReadService(std::uint8_t key);
    engine::AssetBundle* LoadAssetBundle(const BundleFileInfo& info) override;
    // A read-only, seekable stream of the file's unscrambled bytes; null when the file cannot be opened.
    static std::unique_ptr<std::istream> OpenStream(const std::filesystem::path& path, std::uint8_t key);

private:
    std::uint8_t m_key;
};

// Tells whether a file may be read from the application's built-in folder instead of the cache or the
// network ("<readOnlyPath>/Bundles/<package>/<fileName>"). `fileCrc` is the manifest's CRC-32 text of the
// file (8 lowercase hex digits). A true answer for a file that is not there is treated as false.
class IBuildinQueryServices {
public:
    virtual ~IBuildinQueryServices() = default;
    virtual bool Query(std::string_view packageName, std::string_view fileName, std::string_view fileCrc) = 0;
};

// The remote locations of a file of the package (version file, manifest, signature, bundles). `fileName`
// has already passed the plain-name check. An answer that is not an http:// or https:// URL (an empty or
// unset host, "/file") means "no such host" and is skipped.
class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;
    virtual std::string GetRemoteMainURL(std::string_view fileName) = 0;
    virtual std::string GetRemoteFallbackURL(std::string_view fileName) = 0;
};

// Main and fallback roots joined with "/" + file name (for tools, tests and simple owners).
class RootRemoteServices final : public IRemoteServices {
public:
    RootRemoteServices(std::string mainRoot, std::string fallbackRoot);
    std::string GetRemoteMainURL(std::string_view fileName) override;     // empty when the root is empty
    std::string GetRemoteFallbackURL(std::string_view fileName) override; // empty when the root is empty

private:
    std::string m_main, m_fallback;
};

} // namespace assetpkg
