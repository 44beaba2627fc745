#pragma once
// The resource system as the rest of the client sees it: package set-up, location questions and pooled
// loads over the asset-bundle package manager. One implementation, ResourceManager, made by
// ModuleImpSystem::GetModule<IResourceManager>(). Main thread only.
//
// Pooled loads: every asset, template and raw file that a load hands out lives in the "Asset Pool", one
// entry per location (named by its cache key). Each load takes one spawn of the entry; UnloadAsset gives
// one back; idle entries are released by the pool's interval, capacity and expiry, which releases their
// package handles. A package name left empty means the default package.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Type.h"
#include "framework/base/VovavAzuravException.h"
#include "packages/assetpkg/Operations.h"
#include "packages/assetpkg/Types.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/Task.h"
#include "resources/HasAssetResult.h"
#include "resources/LoadAssetCallbacks.h"

namespace VovavAzurav {

// Raised by the sub-asset loads, which this system does not offer.
class NotImplementedError : public std::logic_error {
public:
    NotImplementedError() : std::logic_error("The method or operation is not implemented.") {}
};

// The callback of a raw-file load: the local path of the verified file.
using LoadRawFileCallback = std::function<void(const std::string& localPath)>;

class IResourceManager {
    ENGINE_INTERFACE(IResourceManager)
public:
    virtual ~IResourceManager() = default;

    // ---- configuration (set before Initialize) ---------------------------------------------------------

    // Never assigned in this system: none.
    virtual std::optional<std::string> ApplicableGameVersion() const = 0;
    // Never assigned in this system: 0.
    virtual int InternalResourceVersion() const = 0;
    virtual assetpkg::PlayMode PlayMode() const = 0;
    virtual void SetPlayMode(assetpkg::PlayMode value) = 0;
    // How strictly cached bundle files are checked when a package initialises.
    virtual assetpkg::VerifyLevel VerifyLevel() const = 0;
    virtual void SetVerifyLevel(assetpkg::VerifyLevel value) = 0;
    // Parallel transfers of a package downloader.
    virtual int DownloadingMaxNum() const = 0;
    virtual void SetDownloadingMaxNum(int value) = 0;
    // Further attempts of a failed download.
    virtual int FailedTryAgain() const = 0;
    virtual void SetFailedTryAgain(int value) = 0;
    // The built-in (read-only) folder; empty until set.
    virtual const std::string& ReadOnlyPath() const = 0;
    // The writable folder of the package sandboxes; empty until set.
    virtual const std::string& ReadWritePath() const = 0;
    // Empty raises "Read-only path is invalid.".
    virtual void SetReadOnlyPath(std::string_view readOnlyPath) = 0;
    // Empty raises "Read-write path is invalid.".
    virtual void SetReadWritePath(std::string_view readWritePath) = 0;
    // "DefaultPackage" unless set.
    virtual const std::string& DefaultPackageName() const = 0;
    virtual void SetDefaultPackageName(std::string_view value) = 0;
    // Milliseconds per frame that the package system may spend on its operations.
    virtual std::int64_t Milliseconds() const = 0;
    virtual void SetMilliseconds(std::int64_t value) = 0;
    // The resource component's transform (kept, not used for loading); null once it is destroyed.
    virtual engine::Transform* InstanceRoot() const = 0;
    virtual void SetInstanceRoot(engine::Transform* value) = 0;
    // Main root URL of remote package files (the hot-update root).
    virtual const std::string& HostServerURL() const = 0;
    virtual void SetHostServerURL(std::string_view value) = 0;

    // ---- packages ----------------------------------------------------------------------------------------

    // Starts the package system, creates the default package and the Asset Pool.
    virtual void Initialize() = 0;
    // Initialises one package by the play mode. Completes with the package's initialisation operation (its
    // Status tells success), or with null when a package that this call created before is asked again
    // (logged "ResourceSystem has already init package : " + name). Exceptions fault the task.
    virtual tasks::Task<std::shared_ptr<assetpkg::InitializeOperation>> InitPackage(std::string packageName) = 0;

    // ---- the Asset Pool's settings (after Initialize) ----------------------------------------------------

    // Seconds of real time between automatic release passes.
    virtual float AssetAutoReleaseInterval() const = 0;
    virtual void SetAssetAutoReleaseInterval(float value) = 0;
    // Idle entries kept before a release pass trims the pool.
    virtual int AssetCapacity() const = 0;
    virtual void SetAssetCapacity(int value) = 0;
    // Idle seconds after which an entry may be released.
    virtual float AssetExpireTime() const = 0;
    virtual void SetAssetExpireTime(float value) = 0;
    // Manager-wide release order of the pool.
    virtual int AssetPriority() const = 0;
    virtual void SetAssetPriority(int value) = 0;

    // ---- release and unload --------------------------------------------------------------------------------

    // Gives one spawn of the entry whose target is `asset` back; null or unknown assets are ignored. The asset
    // must still be alive (holders keep it through engine::Ref).
    virtual void UnloadAsset(engine::Object* asset) = 0;
    // Every initialised package (the default one too) unloads the bundles no handle holds; then the Asset
    // Pool releases every idle entry.
    virtual void UnloadUnusedAssets() = 0;
    // Every initialised package (the default one too) unloads all of its bundles; the Asset Pool is emptied,
    // since none of its assets survives that (the spawns still held are void).
    virtual void ForceUnloadAllAssets() = 0;

    // ---- locations ----------------------------------------------------------------------------------------

    // NotExist for a location the package does not know, AssetOnline when a bundle must be downloaded
    // first, else AssetOnDisk. Empty location raises "Asset name is invalid.".
    virtual HasAssetResult HasAsset(std::string_view location, std::string_view packageName = {}) = 0;
    // True when the package's active manifest lists the location.
    virtual bool CheckLocationValid(std::string_view location, std::string_view packageName = {}) = 0;
    // Records of every asset with the tag (any of the tags), in manifest order.
    virtual std::vector<assetpkg::AssetInfo> GetAssetInfos(std::string_view resTag,
                                                           std::string_view packageName = {}) = 0;
    virtual std::vector<assetpkg::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                           std::string_view packageName = {}) = 0;
    // The package's record of the location (with an Error text when it does not know it). Known locations
    // are cached until the package's manifest changes. Empty location raises "Asset name is invalid."; an
    // unknown package name raises "The package does not exist. Package Name :" + name.
    virtual assetpkg::AssetInfo GetAssetInfo(std::string_view location, std::string_view packageName = {}) = 0;

    // ---- callback loads ---------------------------------------------------------------------------------------

    // Loads the asset as the type of its information record; calls back in a later frame (at once on a
    // pool hit). Failures: NotExist with "Can not load asset '{0}' because :'{1}'.", NotReady with "Can not
    // load asset '{0}'."; without a failure callback they are raised inside the load's routine. `priority`
    // is not passed on to the package.
    virtual void LoadAssetAsync(std::string_view location, int priority, LoadAssetCallbacks loadAssetCallbacks,
                                std::any userData = {}, std::string_view packageName = {}) = 0;
    // The same as `assetType` (null: any type).
    virtual void LoadAssetAsync(std::string_view location, const engine::Type* assetType, int priority,
                                LoadAssetCallbacks loadAssetCallbacks, std::any userData = {},
                                std::string_view packageName = {}) = 0;

    // ---- typed loads -------------------------------------------------------------------------------------------

    // Loads now; null when the location holds no T (nothing is spawned then). A location the package cannot
    // load raises "Target '{0}' is invalid." with the cache key.
    template <class T> T* LoadAsset(std::string_view location, std::string_view packageName = {}) {
        return dynamic_cast<T*>(LoadAssetOfType(location, engine::TypeOf<T>(), packageName));
    }
    // Loads in a later frame (at once on a pool hit) and calls back with the T, or with null when it could
    // not be loaded. An empty location is only logged ("Asset name is invalid.").
    template <class T>
    void LoadAsset(std::string_view location, std::function<void(T*)> callback, std::string_view packageName = {}) {
        std::function<void(engine::Object*)> typed;
        if (callback)
            typed = [callback = std::move(callback)](engine::Object* asset) { callback(dynamic_cast<T*>(asset)); };
        LoadAssetOfTypeWithCallback(location, engine::TypeOf<T>(), std::move(typed), packageName);
    }
    // Completes with the T; null when cancelled (nothing is registered then). A location that cannot be
    // loaded faults the task with "Target '{0}' is invalid.".
    template <class T>
    tasks::Task<T*> LoadAssetAsync(std::string location, tasks::CancellationToken cancellationToken = {},
                                   std::string packageName = {}) {
        auto load = LoadAssetOfTypeAsync(std::move(location), &engine::TypeOf<T>(), std::move(cancellationToken),
                                         std::move(packageName));
        engine::Object* asset = co_await std::move(load);
        co_return dynamic_cast<T*>(asset);
    }
    // A new instance of the template under `parent` (null: the scene root); the instance holds one spawn
    // of the template's entry. A location without a template raises "Source gameObject is null.".
    virtual engine::GameObject* LoadGameObject(std::string_view location, std::string_view packageName = {},
                                               engine::Transform* parent = nullptr) = 0;
    // The same in later frames; null when cancelled or when `parent` was destroyed meanwhile.
    virtual tasks::Task<engine::GameObject*> LoadGameObjectAsync(std::string location,
                                                                 tasks::CancellationToken cancellationToken = {},
                                                                 std::string packageName = {},
                                                                 engine::Transform* parent = nullptr) = 0;
    // Loads a raw file and calls back with its local path (at once on a pool hit). An unknown location raises
    // the "because" message, a failed load "Can not load asset '{0}'.", inside the load's routine; an empty
    // callback raises "Load asset callbacks is invalid.". `userData` is not used.
    virtual void LoadRawFileAsync(std::string_view location, LoadRawFileCallback callback, std::any userData = {},
                                  std::string_view packageName = {}) = 0;

    // Not offered: raise "Asset name is invalid." for an empty location, else NotImplementedError.
    template <class TObject>
    std::vector<TObject*> LoadSubAssetsSync(std::string_view location, std::string_view packageName = {}) {
        ThrowSubAssetsNotImplemented(location);
        return {};
    }
    template <class TObject>
    tasks::Task<std::vector<TObject*>> LoadSubAssetsAsync(std::string location, std::string packageName = {}) {
        ThrowSubAssetsNotImplemented(location);
        co_return std::vector<TObject*>{};
    }

    // ---- type-erased cores of the typed loads (`type` is the requested class) -------------------------------

    virtual engine::Object* LoadAssetOfType(std::string_view location, const engine::Type& type,
                                            std::string_view packageName) = 0;
    virtual void LoadAssetOfTypeWithCallback(std::string_view location, const engine::Type& type,
                                             std::function<void(engine::Object*)> callback,
                                             std::string_view packageName) = 0;
    virtual tasks::Task<engine::Object*> LoadAssetOfTypeAsync(std::string location, const engine::Type* type,
                                                              tasks::CancellationToken cancellationToken,
                                                              std::string packageName) = 0;

protected:
    static void ThrowSubAssetsNotImplemented(std::string_view location) {
        if (location.empty()) throw VovavAzuravException("Asset name is invalid.");
        throw NotImplementedError();
    }
};

} // namespace VovavAzurav
