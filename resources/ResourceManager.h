#pragma once
// The implementation module behind the resource system: the only code that talks to the asset-bundle
// package manager (packages/assetpkg). It initialises packages, answers questions about locations, loads
// assets, templates and raw files, and keeps every loaded one in the "Asset Pool" (see IResourceManager).
// Beside it stand the services the package manager calls back: RemoteServices (remote URLs),
// FileStreamDecryption (bundle files through a BundleStream) and ResourceLogger (the log sink, in
// resources/ResourceLogger.h); the built-in query is GameQueryServices. Main thread only.
//
// Two loads of one location in flight at once each take a package handle; the first to finish files the
// entry, and every later one takes a spawn of that entry and releases its own handle. A load that ends
// without an entry (failed, cancelled, not of the asked type) releases its handle.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/module/ModuleImp.h"
#include "framework/objectpool/IObjectPool.h"
#include "framework/objectpool/IObjectPoolManager.h"
#include "framework/objectpool/ObjectBase.h"
#include "packages/assetpkg/Handles.h"
#include "packages/assetpkg/Hooks.h"
#include "packages/assetpkg/Package.h"
#include "resources/IResourceManager.h"

namespace VovavAzurav {

class ResourceManager : public ModuleImp, public IResourceManager {
    ENGINE_TYPE(ResourceManager)
public:
    static constexpr int ResourceManagerPriority = 4;
    static constexpr const char* AssetPoolName = "Asset Pool";
    static constexpr const char* DefaultPackageNameValue = "DefaultPackage";

    // One entry of the Asset Pool: a loaded asset (or a raw file's local path) with the package handle that
    // keeps it loaded. A reference-pool record; the pool owns it once registered.
    class AssetObject : public ObjectBase {
        ENGINE_TYPE(AssetObject)
    public:
        // A null handle raises "Resource is invalid.", a null manager "Resource Manager is invalid.", a null
        // target "Target '{0}' is invalid." with the name.
        static AssetObject* Create(std::string_view name, engine::Object* target,
                                   std::shared_ptr<assetpkg::HandleBase> assetHandle, ResourceManager* resourceManager);
        // A raw file's entry: its target is the local path, kept by the entry.
        static AssetObject* Create(std::string_view name, std::string localPath,
                                   std::shared_ptr<assetpkg::HandleBase> assetHandle, ResourceManager* resourceManager);

        // The loaded asset; null for a raw file, and once the asset was freed behind the pool's back.
        engine::Object* Asset() const { return m_Asset.Get(); }
        // True for a raw file's entry.
        bool IsRawFile() const { return m_IsRawFile; }
        // The raw file's local path; empty for assets.
        const std::string& LocalPath() const { return m_LocalPath; }
        const std::shared_ptr<assetpkg::HandleBase>& AssetHandle() const { return m_AssetHandle; }
        // True while the target can still be handed out.
        bool IsAlive() const { return m_IsRawFile || m_Asset.Get() != nullptr; }

        void Clear() override;
        // Releases the package handle, except at shutdown (the package system's destruction frees it then).
        void Release(bool isShutdown) override;

    private:
        static AssetObject* Acquire(std::shared_ptr<assetpkg::HandleBase> assetHandle,
                                    ResourceManager* resourceManager);

        std::shared_ptr<assetpkg::HandleBase> m_AssetHandle;
        ResourceManager* m_ResourceManager = nullptr;
        engine::Ref<engine::Object> m_Asset;
        std::string m_LocalPath;
        bool m_IsRawFile = false;
    };

    // The remote URL service handed to host and web packages.
    class RemoteServices final : public assetpkg::IRemoteServices {
    public:
        RemoteServices(std::string defaultHostServer, std::string fallbackHostServer);
        // host + "/" + file name; empty (no such host) when the host is empty.
        std::string GetRemoteMainURL(std::string_view fileName) override;
        std::string GetRemoteFallbackURL(std::string_view fileName) override;

    private:
        std::string _defaultHostServer;
        std::string _fallbackHostServer;
    };

    // The bundle-reading service of the play modes that read bundle files: each bundle through a BundleStream.
    class FileStreamDecryption final : public assetpkg::IBundleReadService {
    public:
        static constexpr std::size_t ManagedReadBufferSize = 1024; // bytes
        // Opens a BundleStream on the file and hands it to the engine's stream load with the file's checksum;
        // the engine's bundle owns the stream from then on. Null when the file cannot be opened or loaded.
        engine::AssetBundle* LoadAssetBundle(const assetpkg::BundleFileInfo& fileInfo) override;
        static std::size_t GetManagedReadBufferSize() { return ManagedReadBufferSize; }
    };

    // A second reading service that reads a bundle straight from the file at a fixed offset, without a
    // stream; no play mode selects it.
    class FileOffsetDecryption final : public assetpkg::IBundleReadService {
    public:
        static constexpr std::uint64_t FileOffset = 32; // bytes
        engine::AssetBundle* LoadAssetBundle(const assetpkg::BundleFileInfo& fileInfo) override;
        static std::uint64_t GetFileOffset() { return FileOffset; }
    };

    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    ~ResourceManager() override;

    // ---- ModuleImp ----
    int Priority() const override { return ResourceManagerPriority; }
    // Forgets the Asset Pool and destroys the package system (all packages and their handles).
    void Shutdown() override;

    // ---- IResourceManager ----
    using IResourceManager::LoadAsset;
    using IResourceManager::LoadAssetAsync;

    std::optional<std::string> ApplicableGameVersion() const override { return m_ApplicableGameVersion; }
    int InternalResourceVersion() const override { return m_InternalResourceVersion; }
    assetpkg::PlayMode PlayMode() const override { return m_PlayMode; }
    void SetPlayMode(assetpkg::PlayMode value) override { m_PlayMode = value; }
    assetpkg::VerifyLevel VerifyLevel() const override { return m_VerifyLevel; }
    void SetVerifyLevel(assetpkg::VerifyLevel value) override { m_VerifyLevel = value; }
    int DownloadingMaxNum() const override { return m_DownloadingMaxNum; }
    void SetDownloadingMaxNum(int value) override { m_DownloadingMaxNum = value; }
    int FailedTryAgain() const override { return m_FailedTryAgain; }
    void SetFailedTryAgain(int value) override { m_FailedTryAgain = value; }
    const std::string& ReadOnlyPath() const override { return m_ReadOnlyPath; }
    const std::string& ReadWritePath() const override { return m_ReadWritePath; }
    void SetReadOnlyPath(std::string_view readOnlyPath) override;
    void SetReadWritePath(std::string_view readWritePath) override;
    const std::string& DefaultPackageName() const override { return _defaultPackageName; }
    void SetDefaultPackageName(std::string_view value) override { _defaultPackageName = std::string(value); }
    std::int64_t Milliseconds() const override { return m_Milliseconds; }
    void SetMilliseconds(std::int64_t value) override { m_Milliseconds = value; }
    engine::Transform* InstanceRoot() const override { return m_InstanceRoot.Get(); }
    void SetInstanceRoot(engine::Transform* value) override { m_InstanceRoot = value; }
    const std::string& HostServerURL() const override { return m_HostServerURL; }
    void SetHostServerURL(std::string_view value) override { m_HostServerURL = std::string(value); }
    // The key that signs the manifests of the packages initialised from now on (64 hex digits); none: the
    // build's key. Content made by another signer (a test's own key pair) is checked against its own key.
    void SetManifestPublicKeyHex(std::optional<std::string> value) { m_ManifestPublicKeyHex = std::move(value); }

    void Initialize() override;
    tasks::Task<std::shared_ptr<assetpkg::InitializeOperation>> InitPackage(std::string packageName) override;

    float AssetAutoReleaseInterval() const override;
    void SetAssetAutoReleaseInterval(float value) override;
    int AssetCapacity() const override;
    void SetAssetCapacity(int value) override;
    float AssetExpireTime() const override;
    void SetAssetExpireTime(float value) override;
    int AssetPriority() const override;
    void SetAssetPriority(int value) override;

    void UnloadAsset(engine::Object* asset) override;
    void UnloadUnusedAssets() override;
    void ForceUnloadAllAssets() override;

    HasAssetResult HasAsset(std::string_view location, std::string_view packageName = {}) override;
    bool CheckLocationValid(std::string_view location, std::string_view packageName = {}) override;
    std::vector<assetpkg::AssetInfo> GetAssetInfos(std::string_view resTag, std::string_view packageName = {}) override;
    std::vector<assetpkg::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                   std::string_view packageName = {}) override;
    assetpkg::AssetInfo GetAssetInfo(std::string_view location, std::string_view packageName = {}) override;

    void LoadAssetAsync(std::string_view location, int priority, LoadAssetCallbacks loadAssetCallbacks,
                        std::any userData = {}, std::string_view packageName = {}) override;
    void LoadAssetAsync(std::string_view location, const engine::Type* assetType, int priority,
                        LoadAssetCallbacks loadAssetCallbacks, std::any userData = {},
                        std::string_view packageName = {}) override;
    engine::GameObject* LoadGameObject(std::string_view location, std::string_view packageName = {},
                                       engine::Transform* parent = nullptr) override;
    tasks::Task<engine::GameObject*> LoadGameObjectAsync(std::string location,
                                                         tasks::CancellationToken cancellationToken = {},
                                                         std::string packageName = {},
                                                         engine::Transform* parent = nullptr) override;
    void LoadRawFileAsync(std::string_view location, LoadRawFileCallback callback, std::any userData = {},
                          std::string_view packageName = {}) override;

    engine::Object* LoadAssetOfType(std::string_view location, const engine::Type& type,
                                    std::string_view packageName) override;
    void LoadAssetOfTypeWithCallback(std::string_view location, const engine::Type& type,
                                     std::function<void(engine::Object*)> callback,
                                     std::string_view packageName) override;
    tasks::Task<engine::Object*> LoadAssetOfTypeAsync(std::string location, const engine::Type* type,
                                                      tasks::CancellationToken cancellationToken,
                                                      std::string packageName) override;

    // ---- other members ----

    // The default package made by Initialize; null before.
    assetpkg::Package* DefaultPackage() const { return m_DefaultPackage; }
    void SetDefaultPackage(assetpkg::Package* value) { m_DefaultPackage = value; }
    // The packages that InitPackage created (the default package is not among them).
    const std::map<std::string, assetpkg::Package*, std::less<>>& PackageMap() const { return m_PackageMap; }
    // Fallback root of remote package files; nothing in the system sets it.
    const std::string& FallbackHostServerURL() const { return m_FallbackHostServerURL; }
    void SetFallbackHostServerURL(std::string_view value) { m_FallbackHostServerURL = std::string(value); }
    // Makes the Asset Pool in `objectPoolManager`; null raises "Object pool manager is invalid.".
    void SetObjectPoolManager(IObjectPoolManager* objectPoolManager);
    // The Asset Pool; null before Initialize and after Shutdown.
    IObjectPool<AssetObject>* AssetPool() const { return m_AssetPool; }

    // Whether the asset's bundle must be downloaded before it can be loaded.
    bool IsNeedDownloadFromRemote(std::string_view location, std::string_view packageName = {});
    bool IsNeedDownloadFromRemote(const assetpkg::AssetInfo& assetInfo, std::string_view packageName = {});
    // Package handles, load priority 0; the caller owns them and must Release them.
    std::shared_ptr<assetpkg::AssetHandle> GetHandleSync(std::string_view location, const engine::Type* assetType,
                                                         std::string_view packageName = {});
    template <class T>
    std::shared_ptr<assetpkg::AssetHandle> GetHandleSync(std::string_view location, std::string_view packageName = {}) {
        return GetHandleSync(location, &engine::TypeOf<T>(), packageName);
    }
    std::shared_ptr<assetpkg::AssetHandle> GetHandleAsync(std::string_view location, const engine::Type* assetType,
                                                          std::string_view packageName = {});
    template <class T>
    std::shared_ptr<assetpkg::AssetHandle> GetHandleAsync(std::string_view location,
                                                          std::string_view packageName = {}) {
        return GetHandleAsync(location, &engine::TypeOf<T>(), packageName);
    }
    std::shared_ptr<assetpkg::RawFileHandle> GetRawFileHandleAsync(std::string_view location,
                                                                   std::string_view packageName = {});
    // The location for an empty package name or the default package's name; else package + "/" + location.
    std::string GetCacheKey(std::string_view location, std::string_view packageName = {}) const;
    // Calls the update callback with the handle's progress once per frame until it is done (fire and forget).
    static tasks::Task<> InvokeProgress(std::string location, std::shared_ptr<assetpkg::HandleBase> handle,
                                        LoadAssetUpdateCallback loadAssetUpdateCallback, std::any userData);

    // The package that a package name means: the default package for an empty name. An unknown name (or no
    // default package yet) raises "The package does not exist. Package Name :" + name.
    assetpkg::Package& ResolvePackage(std::string_view packageName) const;

private:
    struct CachedAssetInfo {
        assetpkg::AssetInfo info;
        const assetpkg::PackageManifest* manifest = nullptr; // the manifest the record came from
        std::string manifestVersion;
    };

    tasks::Task<> LoadAssetRoutine(std::string location, const engine::Type* assetType, bool typeFromRecord,
                                   LoadAssetCallbacks callbacks, std::any userData, std::string packageName);
    tasks::Task<> LoadAssetWithCallbackRoutine(std::string location, const engine::Type* type,
                                               std::function<void(engine::Object*)> callback, std::string packageName);
    tasks::Task<> LoadRawFileRoutine(std::string location, LoadRawFileCallback callback, std::string packageName);

    // A spawn of the live pooled entry named `key`, or null. An entry of the other kind (raw file or asset),
    // or whose asset is not of `type` (null: any type), gets its spawn back at once: nothing is held then.
    AssetObject* SpawnPooled(const std::string& key, const engine::Type* type, bool rawFile = false);
    // Files a finished load: takes a spawn of an entry that another load filed meanwhile (and releases the own
    // handle), else registers a new entry spawned once. Returns the entry; null when the pool is gone (the
    // handle is released then).
    AssetObject* RegisterLoaded(const std::string& key, engine::Object* asset,
                                const std::shared_ptr<assetpkg::HandleBase>& handle);
    AssetObject* RegisterLoadedRawFile(const std::string& key, std::string localPath,
                                       const std::shared_ptr<assetpkg::HandleBase>& handle);
    // A copy of a pooled template under `parent`, holding the spawn that the caller took.
    engine::GameObject* InstantiateTemplate(engine::GameObject* source, engine::Transform* parent);
    // Every package this manager made: the default package, then PackageMap.
    std::vector<assetpkg::Package*> OwnPackages() const;

    assetpkg::PlayMode m_PlayMode = assetpkg::PlayMode::Host;
    assetpkg::VerifyLevel m_VerifyLevel = assetpkg::VerifyLevel::Middle;
    std::int64_t m_Milliseconds = 30;
    engine::Ref<engine::Transform> m_InstanceRoot;
    std::string m_HostServerURL;
    std::optional<std::string> m_ManifestPublicKeyHex;
    std::string m_FallbackHostServerURL;
    std::optional<std::string> m_ApplicableGameVersion;
    int m_InternalResourceVersion = 0;
    std::string m_ReadOnlyPath;
    std::string m_ReadWritePath;
    std::string _defaultPackageName = DefaultPackageNameValue;
    int m_DownloadingMaxNum = 10;
    int m_FailedTryAgain = 3;
    assetpkg::Package* m_DefaultPackage = nullptr; // owned by the package system
    std::map<std::string, assetpkg::Package*, std::less<>> m_PackageMap;
    std::map<std::string, CachedAssetInfo, std::less<>> _assetInfoMap;
    IObjectPool<AssetObject>* m_AssetPool = nullptr; // owned by the object pool manager
};

} // namespace VovavAzurav
