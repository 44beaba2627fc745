#pragma once
// The scene component that fronts the resource system (GameModule::Resource()): it carries the scene
// settings of resource loading, configures and initialises the ResourceManager when it starts, offers the
// loading API, runs the package operations of the start-up update, and decides every frame whether the
// engine's unload of unreferenced assets (and a garbage collection after it) runs.
//
// Scene settings (all optional): "m_MinUnloadUnusedAssetsInterval", "m_MaxUnloadUnusedAssetsInterval",
// "PackageName", "playMode" (ignored: the host mode is always used), "VerifyLevel", "m_ReadWritePathType",
// "Milliseconds", "m_DownloadingMaxNum", "m_FailedTryAgain", "m_AssetAutoReleaseInterval", "m_AssetCapacity",
// "m_AssetExpireTime", "m_AssetPriority". Enumerations are read as integers.
//
// Every load logs the error "Asset name is invalid." and does nothing (null results) for an empty location.
// A package name left empty means the default package. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "framework/log/Log.h"
#include "framework/module/Module.h"
#include "packages/assetpkg/Handles.h"
#include "packages/assetpkg/Operations.h"
#include "packages/assetpkg/Types.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/Task.h"
#include "resources/HasAssetResult.h"
#include "resources/IResourceManager.h"
#include "resources/LoadAssetCallbacks.h"
#include "resources/ReadWritePathType.h"

namespace VovavAzurav {

class ResourceModule : public Module {
    ENGINE_TYPE(ResourceModule)
public:
    static constexpr float DefaultMinUnloadUnusedAssetsInterval = 60;  // seconds
    static constexpr float DefaultMaxUnloadUnusedAssetsInterval = 300; // seconds
    static constexpr const char* DefaultPackageName = "DefaultPackage";
    static constexpr std::int64_t DefaultMilliseconds = 30; // per-frame slice of package operations
    static constexpr int DefaultDownloadingMaxNum = 10;
    static constexpr int DefaultFailedTryAgain = 3;
    static constexpr float DefaultAssetAutoReleaseInterval = 60; // seconds
    static constexpr int DefaultAssetCapacity = 64;
    static constexpr float DefaultAssetExpireTime = 60; // seconds
    static constexpr int DefaultAssetPriority = 0;
    static constexpr int DefaultTimeoutSeconds = 60; // version, manifest and downloader stall time-outs

    void LoadSettings(const engine::Settings& settings) override;
    // Registers, and installs the low-memory step (force an unload with a collection after it).
    void Awake() override;
    // Configures and initialises the resource manager (see the file comment); fatal logs "Root module is
    // invalid." without a RootModule and "Resource module is invalid." without a manager.
    void Start() override;
    // The unload policy.
    void Update() override;
    void OnDestroy() override;

    // ---- configuration ---------------------------------------------------------------------------------------

    // Always the host play mode (the field is overwritten with it on every read).
    assetpkg::PlayMode PlayMode();
    // The version that the version procedure fetched; none until set.
    const std::optional<std::string>& PackageVersion() const { return m_PackageVersion; }
    void SetPackageVersion(std::optional<std::string> value) { m_PackageVersion = std::move(value); }
    const std::string& PackageName() const { return m_PackageName; }
    assetpkg::VerifyLevel VerifyLevel() const { return m_VerifyLevel; }
    std::int64_t Milliseconds() const { return m_Milliseconds; }
    int DownloadingMaxNum() const { return m_DownloadingMaxNum; }
    void SetDownloadingMaxNum(int value) { m_DownloadingMaxNum = value; }
    int FailedTryAgain() const { return m_FailedTryAgain; }
    void SetFailedTryAgain(int value) { m_FailedTryAgain = value; }
    float MinUnloadUnusedAssetsInterval() const { return m_MinUnloadUnusedAssetsInterval; }
    void SetMinUnloadUnusedAssetsInterval(float value) { m_MinUnloadUnusedAssetsInterval = value; }
    float MaxUnloadUnusedAssetsInterval() const { return m_MaxUnloadUnusedAssetsInterval; }
    void SetMaxUnloadUnusedAssetsInterval(float value) { m_MaxUnloadUnusedAssetsInterval = value; }
    // PersistentData after start when the scene left it Unspecified.
    ReadWritePathType GetReadWritePathType() const { return m_ReadWritePathType; }
    // Unscaled seconds since the last unload started.
    float LastUnloadUnusedAssetsOperationElapseSeconds() const {
        return m_LastUnloadUnusedAssetsOperationElapseSeconds;
    }
    // True while the engine's unload of unreferenced assets runs.
    bool IsUnloadRunning() const { return m_AsyncOperation != nullptr; }

    // Answered by the resource manager (empty / none / 0 before start).
    std::string ReadOnlyPath() const;
    std::string ReadWritePath() const;
    std::optional<std::string> ApplicableGameVersion() const;
    int InternalResourceVersion() const;

    // Get answers the Asset Pool's value through the manager (the field before start); set stores the field
    // and passes it on.
    float AssetAutoReleaseInterval() const;
    void SetAssetAutoReleaseInterval(float value);
    int AssetCapacity() const;
    void SetAssetCapacity(int value);
    float AssetExpireTime() const;
    void SetAssetExpireTime(float value);
    int AssetPriority() const;
    void SetAssetPriority(int value);

    // The manager; null before start.
    IResourceManager* ResourceManager() const { return m_ResourceManager; }

    // ---- package operations of the start-up update ---------------------------------------------------------------

    // Initialises the package (`PackageName` when empty). Completes with its initialisation operation (check
    // its Status), or null when the manager refused a repeated initialisation. Without a manager the task
    // faults with "Resource component is invalid.".
    tasks::Task<std::shared_ptr<assetpkg::InitializeOperation>> InitPackage(std::string packageName = {});
    // The version of the package's active manifest; empty text when there is no such package (or none yet).
    std::string GetPackageVersion(std::string_view customPackageName = {}) const;
    // The request of the newest version from the remote host; `timeout` in seconds for the whole request.
    std::shared_ptr<assetpkg::UpdatePackageVersionOperation>
    UpdatePackageVersionAsync(bool appendTimeTicks = false, int timeout = DefaultTimeoutSeconds,
                              std::string_view customPackageName = {});
    // Makes `packageVersion`'s manifest the active one (fetched and verified when needed).
    std::shared_ptr<assetpkg::UpdatePackageManifestOperation>
    UpdatePackageManifestAsync(std::string_view packageVersion, bool autoSaveVersion = true,
                               int timeout = DefaultTimeoutSeconds, std::string_view customPackageName = {});
    // A downloader (not begun) of every file still to fetch, with DownloadingMaxNum parallel transfers,
    // FailedTryAgain retries and a 60 s stall time-out; kept in Downloader().
    std::shared_ptr<assetpkg::ResourceDownloaderOperation>
    CreateResourceDownloader(std::string_view customPackageName = {});
    // The downloader made last; null before.
    const std::shared_ptr<assetpkg::ResourceDownloaderOperation>& Downloader() const { return m_Downloader; }
    // Deletes cached files that the active manifest no longer lists.
    std::shared_ptr<assetpkg::ClearCacheFilesOperation>
    ClearUnusedCacheFilesAsync(std::string_view customPackageName = {});
    // Deletes the package's whole sandbox folder; false when it could not be removed.
    bool ClearSandbox(std::string_view customPackageName = {});

    // ---- locations (forwarded to the manager) ----------------------------------------------------------------------

    HasAssetResult HasAsset(std::string_view location, std::string_view packageName = {});
    bool CheckLocationValid(std::string_view location, std::string_view packageName = {});
    std::vector<assetpkg::AssetInfo> GetAssetInfos(std::string_view resTag, std::string_view packageName = {});
    std::vector<assetpkg::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                   std::string_view packageName = {});
    assetpkg::AssetInfo GetAssetInfo(std::string_view location, std::string_view packageName = {});

    // ---- loads (see IResourceManager for what each does)
    // --------------------------------------------------------------

    void LoadAssetAsync(std::string_view location, const engine::Type* assetType, LoadAssetCallbacks loadAssetCallbacks,
                        std::any userData = {}, std::string_view packageName = {});
    void LoadAssetAsync(std::string_view location, const engine::Type* assetType, int priority,
                        LoadAssetCallbacks loadAssetCallbacks, std::any userData = {},
                        std::string_view packageName = {});
    template <class T> T* LoadAsset(std::string_view location, std::string_view packageName = {}) {
        if (!CheckLocation(location)) return nullptr;
        return m_ResourceManager->template LoadAsset<T>(location, packageName);
    }
    template <class T>
    void LoadAsset(std::string_view location, std::function<void(T*)> callback,
                   std::string_view customPackageName = {}) {
        if (!CheckLocation(location)) return;
        m_ResourceManager->template LoadAsset<T>(location, std::move(callback), customPackageName);
    }
    template <class T>
    tasks::Task<T*> LoadAssetAsync(std::string location, tasks::CancellationToken cancellationToken = {},
                                   std::string packageName = {}) {
        if (!CheckLocation(location)) co_return nullptr;
        auto load = m_ResourceManager->template LoadAssetAsync<T>(std::move(location), std::move(cancellationToken),
                                                                  std::move(packageName));
        co_return co_await std::move(load);
    }
    engine::GameObject* LoadGameObject(std::string_view location, std::string_view packageName = {},
                                       engine::Transform* parent = nullptr);
    tasks::Task<engine::GameObject*> LoadGameObjectAsync(std::string location,
                                                         tasks::CancellationToken cancellationToken = {},
                                                         std::string packageName = {},
                                                         engine::Transform* parent = nullptr);
    void LoadRawFileAsync(std::string_view location, LoadRawFileCallback callback, std::string_view packageName = {});

    // Bypass the Asset Pool: the caller owns the package handle and must Release it. Null for an empty
    // location (logged).
    template <class T>
    std::shared_ptr<assetpkg::AssetHandle> LoadAssetAsyncHandle(std::string_view location,
                                                                std::string_view packageName = {}) {
        return LoadHandle(location, &engine::TypeOf<T>(), packageName, false);
    }
    template <class T>
    std::shared_ptr<assetpkg::AssetHandle> LoadAssetGetOperation(std::string_view location,
                                                                 std::string_view packageName = {}) {
        return LoadHandle(location, &engine::TypeOf<T>(), packageName, true);
    }

    // ---- release and unload
    // -------------------------------------------------------------------------------------------

    // One spawn of a pooled asset back; null is ignored.
    void UnloadAsset(engine::Object* asset);
    // The manager's forced unload of every package's bundles (the soft restart).
    void ForceUnloadAllAssets();
    // An unload of unreferenced assets on the next frame; with `performGCCollect` a collection after it.
    void ForceUnloadUnusedAssets(bool performGCCollect);
    // An unload once MinUnloadUnusedAssetsInterval has passed since the last; with `performGCCollect` a
    // collection after it.
    void UnloadUnusedAssets(bool performGCCollect);

private:
    // False (and "Asset name is invalid." logged) for an empty location; false (and "Resource component is
    // invalid." logged) before start.
    bool CheckLocation(std::string_view location) const;
    std::shared_ptr<assetpkg::AssetHandle> LoadHandle(std::string_view location, const engine::Type* type,
                                                      std::string_view packageName, bool sync);
    std::string PackageNameOr(std::string_view customPackageName) const;
    assetpkg::Package* FindPackage(std::string_view customPackageName) const;

    IResourceManager* m_ResourceManager = nullptr; // owned by ModuleImpSystem
    bool m_ForceUnloadUnusedAssets = false;
    bool m_PreorderUnloadUnusedAssets = false;
    bool m_PerformGCCollect = false;
    std::shared_ptr<engine::AsyncOperation> m_AsyncOperation; // the running unload; null when none
    float m_LastUnloadUnusedAssetsOperationElapseSeconds = 0;
    float m_MinUnloadUnusedAssetsInterval = DefaultMinUnloadUnusedAssetsInterval;
    float m_MaxUnloadUnusedAssetsInterval = DefaultMaxUnloadUnusedAssetsInterval;
    std::optional<std::string> m_PackageVersion;
    std::string m_PackageName = DefaultPackageName;
    assetpkg::PlayMode playMode = assetpkg::PlayMode::EditorSimulation;
    assetpkg::VerifyLevel m_VerifyLevel = assetpkg::VerifyLevel::Middle;
    ReadWritePathType m_ReadWritePathType = ReadWritePathType::Unspecified;
    std::int64_t m_Milliseconds = DefaultMilliseconds;
    int m_DownloadingMaxNum = DefaultDownloadingMaxNum;
    int m_FailedTryAgain = DefaultFailedTryAgain;
    float m_AssetAutoReleaseInterval = DefaultAssetAutoReleaseInterval;
    int m_AssetCapacity = DefaultAssetCapacity;
    float m_AssetExpireTime = DefaultAssetExpireTime;
    int m_AssetPriority = DefaultAssetPriority;
    std::shared_ptr<assetpkg::ResourceDownloaderOperation> m_Downloader;
};

} // namespace VovavAzurav
