#pragma once
// One asset package: its play mode, its active manifest, its cache and its loads. Created and owned by the
// PackageSystem; the pointer stays valid until PackageSystem::DestroyPackage or PackageSystem::Destroy.
// Main thread only. Locations are an asset's address or its path.
//
// Files and folders (docs/ContentFormat.md):
//   built-in  <readOnlyPath>/Bundles/<package>/      version file, manifest, signature, shipped bundles
//   sandbox   <readWritePath>/AssetPackages/<package>/
//               CacheFiles/<file name>               verified files, named as in the manifest
//               Staging/<file name>.<pid>-<n>.part   downloads in progress (deleted at initialisation)
//               Manifests/<package>.version          the saved (active) version
//               Manifests/<package>_<version>.json(.sig)  fetched manifests and their signatures

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"
#include "packages/assetpkg/Handles.h"
#include "packages/assetpkg/Hooks.h"
#include "packages/assetpkg/Manifest.h"
#include "packages/assetpkg/Operations.h"
#include "packages/assetpkg/Types.h"

namespace engine {
class Type;
}

namespace assetpkg {

namespace detail {
class PackageState;
}

// What InitializeAsync needs; which fields count depends on the play mode.
struct InitializeParameters {
    PlayMode Mode = PlayMode::Host;
    VerifyLevel CacheVerifyLevel = VerifyLevel::Middle; // Host, Web
    std::string ReadOnlyPath;  // built-in root; empty: engine::Application::streamingAssetsPath()
    std::string ReadWritePath; // sandbox root; empty: engine::Application::persistentDataPath()
    // EditorSimulation: the manifest file written by the builder; its bundles lie in the same folder.
    std::string SimulateManifestFilePath;
    // Offline, Host, Web: opens Assets-kind bundles; null: an XorBundleReadService with the build's key.
    std::unique_ptr<IBundleReadService> BundleReadService;
    // Host, Web: which built-in files to use; null: none.
    std::unique_ptr<IBuildinQueryServices> BuildinQueryServices;
    // Host, Web: where remote files are; null: nothing can be fetched.
    std::unique_ptr<IRemoteServices> RemoteServices;
    // The signer's public key (64 hex digits); none: the build's key (build_config::kManifestPublicKeyHex).
    // An empty key skips the signature check with a warning.
    std::optional<std::string> ManifestPublicKeyHex;
};

class Package {
public:
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    ~Package();

    const std::string& PackageName() const;
    // Status of the last initialisation (None before any).
    OperationStatus InitializeStatus() const;
    // True once an initialisation succeeded.
    bool IsInitialized() const { return InitializeStatus() == OperationStatus::Succeeded; }
    PlayMode Mode() const;

    // ---- initialisation, versions, manifests -------------------------------------------------------------

    // Starts the initialisation: takes the active manifest (Host/Web: saved in the sandbox, else built-in;
    // Offline: built-in; EditorSimulation: the given file), checks its signature, deletes staging leftovers,
    // verifies the cache at the level, and succeeds. A Host/Web package without any manifest yet succeeds
    // with an empty version. Calling it again while one runs returns the running operation; after a failed
    // one it starts afresh; after a successful one it fails with "Package is already initialised".
    std::shared_ptr<InitializeOperation> InitializeAsync(InitializeParameters parameters);
    // The version of the active manifest; empty when there is none.
    std::string GetPackageVersion() const;
    // Host/Web: fetches "<package>.version" (main URL, then fallback), each try limited to `timeoutSeconds`
    // of real time for the whole request (0: none). `appendTimeTicks` adds "?t=<ticks>" to defeat caches.
    // Other modes: succeeds with the active version.
    std::shared_ptr<UpdatePackageVersionOperation> UpdatePackageVersionAsync(bool appendTimeTicks = false,
                                                                             int timeoutSeconds = 60);
    // Makes `packageVersion`'s manifest the active one: already active: succeeds at once; saved in the
    // sandbox: read and checked again; else fetched with its signature (main, then fallback URL, each
    // request limited to `timeoutSeconds`), checked, parsed, stored. Only a manifest that passed the
    // signature check and Parse ever becomes active. With `autoSaveVersion` the version is saved too.
    std::shared_ptr<UpdatePackageManifestOperation>
    UpdatePackageManifestAsync(std::string_view packageVersion, bool autoSaveVersion = true, int timeoutSeconds = 60);
    // The active manifest; null when there is none.
    const PackageManifest* ActiveManifest() const;
    // Every asset path of the active manifest, in manifest order (empty without a manifest).
    std::vector<std::string> GetManifestAssetPaths() const;
    // The file name of the bundle that holds `assetPath`; none when it is not listed.
    std::optional<std::string> GetBundleNameOfAssetPath(std::string_view assetPath) const;
    // The active manifest's record of a bundle file; none when it is not listed.
    std::optional<BundleRecord> GetBundleRecord(std::string_view fileName) const;

    // ---- downloads and cache -----------------------------------------------------------------------------

    // A downloader (not begun) of every file of the active manifest that is neither usable built-in nor
    // in the cache (cached files are verified at the package's level first; bad ones are deleted).
    // `timeoutSeconds` is the stall time-out of one transfer.
    std::shared_ptr<ResourceDownloaderOperation>
    CreateResourceDownloader(int downloadingMaxNumber = 10, int failedTryAgain = 3, int timeoutSeconds = 60);
    // The same for the bundles that assets with any of these tags need (with dependencies).
    std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                          int downloadingMaxNumber = 10,
                                                                          int failedTryAgain = 3,
                                                                          int timeoutSeconds = 60);
    // Loads the Code-kind bundle `bundleName` of the active manifest plain: from the built-in folder or the
    // cache when there (verified by size and digest), else fetched through the downloader (staged, checked,
    // cached; `timeoutSeconds` stall time-out). Fails when it is not a Code bundle of the manifest.
    std::shared_ptr<CodeBundleOperation> LoadCodeBundleAsync(std::string_view bundleName, int failedTryAgain = 3,
                                                             int timeoutSeconds = 60);
    // Deletes cached files that the active manifest does not list (nothing without an active manifest).
    std::shared_ptr<ClearCacheFilesOperation> ClearUnusedCacheFilesAsync();
    // Deletes every cached file.
    std::shared_ptr<ClearCacheFilesOperation> ClearAllCacheFilesAsync();
    // Deletes the package's whole sandbox folder (cache, staging, saved manifests and version). Loaded
    // bundles stay loaded. False when it could not be removed (logged).
    bool ClearSandbox();
    // The package's sandbox folder (exists or not).
    std::filesystem::path SandboxRoot() const;
    // The cache folder inside it.
    std::filesystem::path CacheRoot() const;

    // ---- asset information ---------------------------------------------------------------------------------

    // True when the location names an asset of the active manifest.
    bool CheckLocationValid(std::string_view location) const;
    // The location's record; for an unknown location (or no manifest) a record with an Error text.
    AssetInfo GetAssetInfo(std::string_view location) const;
    // Records of every asset carrying the tag (any of the tags), in manifest order.
    std::vector<AssetInfo> GetAssetInfos(std::string_view tag) const;
    std::vector<AssetInfo> GetAssetInfos(const std::vector<std::string>& tags) const;
    // Host/Web: true when a bundle that the asset needs is neither usable built-in nor cached, i.e. a load
    // would have to download first. False in the other modes and for an invalid record.
    bool IsNeedDownloadFromRemote(std::string_view location) const;
    bool IsNeedDownloadFromRemote(const AssetInfo& info) const;

    // ---- loads -----------------------------------------------------------------------------------------------

    // Loads the asset now; the handle is done on return (failed when a bundle is not local, the asset is
    // missing, not of `type` (null: any) or unreadable).
    std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location, const engine::Type* type = nullptr);
    std::shared_ptr<AssetHandle> LoadAssetSync(const AssetInfo& info, const engine::Type* type = nullptr);
    template <class T> std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location) {
        return LoadAssetSync(location, &engine::TypeOf<T>());
    }
    // Loads within the package's frame work (downloading missing bundles first in Host/Web); higher
    // `priority` loads go first. The handle is never done on return.
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, const engine::Type* type = nullptr,
                                                std::uint32_t priority = 0);
    std::shared_ptr<AssetHandle> LoadAssetAsync(const AssetInfo& info, const engine::Type* type = nullptr,
                                                std::uint32_t priority = 0);
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, std::uint32_t priority = 0) {
        return LoadAssetAsync(location, &engine::TypeOf<T>(), priority);
    }
    // A raw file's local copy, now or within the frame work.
    std::shared_ptr<RawFileHandle> LoadRawFileSync(std::string_view location);
    std::shared_ptr<RawFileHandle> LoadRawFileAsync(std::string_view location, std::uint32_t priority = 0);
    // A scene of the package, loaded through the engine at its scene-switch stage. With `suspendLoad` the
    // scene waits (progress 0.9) until SceneHandle::UnSuspend.
    std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location,
                                                engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                                                bool suspendLoad = false, std::uint32_t priority = 100);

    // ---- unloading -------------------------------------------------------------------------------------------

    // Unloads (with their assets) the bundles that no valid handle holds.
    void UnloadUnusedAssets();
    // Unloads every bundle of the package with its assets; every handle becomes invalid, running loads fail.
    void ForceUnloadAllAssets();
    // Bundles of the package loaded right now (diagnostics, tests).
    std::vector<std::string> LoadedBundleNames() const;

    // ---- package-internal ----
    explicit Package(std::string name);
    std::shared_ptr<detail::PackageState> State() const { return m_state; }
    void Tick(); // frame work, called by the PackageSystem within its time slice

private:
    std::shared_ptr<detail::PackageState> m_state;
};

} // namespace assetpkg
