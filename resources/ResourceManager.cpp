/*
 * Loads assets, raw files and GameObject templates from packages and shares them through one Asset
 * Pool. A load builds a key with GetCacheKey and asks SpawnPooled; on a miss it takes a handle
 * from the package, waits, and files the result with RegisterLoaded or RegisterLoadedRawFile,
 * whose AssetObject then owns the handle. A successful asset load leaves one spawn held, which
 * UnloadAsset gives back, and the handle is released when the pool drops the entry. Initialize
 * sets up the package system and the pool and has to come first; InitPackage then copies the paths
 * and modes set so far.
 */
#include "resources/ResourceManager.h"

#include <utility>

#include "engine/app/Clock.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/objectpool/ObjectPoolBase.h"
#include "framework/utility/UtilityText.h"
#include "packages/assetpkg/PackageSystem.h"
#include "packages/tasks/Awaitables.h"
#include "resources/BundleStream.h"
#include "resources/GameQueryServices.h"
#include "resources/ResourceLogger.h"
#include "resources/ResourceSeams.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::IResourceManager, "VovavAzurav.IResourceManager")
ENGINE_REGISTER_TYPE(VovavAzurav::ResourceManager, "VovavAzurav.ResourceManager", VovavAzurav::ModuleImp,
                     VovavAzurav::IResourceManager)
ENGINE_REGISTER_TYPE(VovavAzurav::ResourceManager::AssetObject, "VovavAzurav.ResourceManager+AssetObject",
                     VovavAzurav::ObjectBase)

namespace {

constexpr const char* kAssetNameInvalid = "Asset name is invalid.";
constexpr const char* kCallbacksInvalid = "Load asset callbacks is invalid.";
constexpr const char* kPackageMissing = "The package does not exist. Package Name :";

// An empty location would otherwise become a valid-looking key in the pool and in the record map,
// so loads call this before building one.
void RequireLocation(std::string_view location) {
    if (location.empty()) throw VovavAzuravException(kAssetNameInvalid);
}

std::string BecauseMessage(std::string_view location, const std::string& error) {
    return Utility::Text::Format("Can not load asset '{0}' because :'{1}'.", location, error);
}

std::string FailedMessage(std::string_view location) {
    return Utility::Text::Format("Can not load asset '{0}'.", location);
}

// A null type accepts any asset, but a null asset fails even then. Subclasses pass, so a request
// for engine::Object accepts a GameObject, while the reverse does not hold.
bool IsOfType(const engine::Object* asset, const engine::Type* type) {
    return asset != nullptr && (type == nullptr || type->IsAssignableFrom(asset->GetType()));
}

// Asked after the wait. Both tests count: a handle may have ended without failing and still hold
// no asset.
bool HandleHoldsAsset(const assetpkg::AssetHandle& handle) {
    return handle.AssetObject() != nullptr && handle.Status() != assetpkg::OperationStatus::Failed;
}

} // namespace

// ---- AssetObject ------------------------------------------------------------------------------------------

ResourceManager::AssetObject* ResourceManager::AssetObject::Acquire(std::shared_ptr<assetpkg::HandleBase> assetHandle,
                                                                    ResourceManager* resourceManager) {
    // Both checks come before the record is taken from MemoryPool, so a refused call has no record
    // to give back.
    if (assetHandle == nullptr) throw VovavAzuravException("Resource is invalid.");
    if (resourceManager == nullptr) throw VovavAzuravException("Resource Manager is invalid.");
    return MemoryPool::Acquire<AssetObject>();
}

ResourceManager::AssetObject* ResourceManager::AssetObject::Create(std::string_view name, engine::Object* target,
                                                                   std::shared_ptr<assetpkg::HandleBase> assetHandle,
                                                                   ResourceManager* resourceManager) {
    AssetObject* obj = Acquire(assetHandle, resourceManager);
    // The handle is stored only after Initialize succeeds. A record sent back from the catch
    // therefore carries no handle, and the hold on it stays the caller's concern.
    try {
        obj->Initialize(name, target);
    } catch (...) {
        MemoryPool::Release(obj);
        throw;
    }
    obj->m_Asset = target;
    obj->m_AssetHandle = std::move(assetHandle);
    obj->m_ResourceManager = resourceManager;
    return obj;
}

ResourceManager::AssetObject* ResourceManager::AssetObject::Create(std::string_view name, std::string localPath,
                                                                   std::shared_ptr<assetpkg::HandleBase> assetHandle,
                                                                   ResourceManager* resourceManager) {
    AssetObject* obj = Acquire(assetHandle, resourceManager);
    // The path has to be in place before Initialize, because the address of this member becomes
    // the target. m_Asset stays null for such an entry; m_IsRawFile tells the two kinds apart.
    obj->m_LocalPath = std::move(localPath);
    obj->m_IsRawFile = true;
    // The entry's own copy of the path is the target, so the pool files it by that address.
    obj->Initialize(name, &obj->m_LocalPath);
    obj->m_AssetHandle = std::move(assetHandle);
    obj->m_ResourceManager = resourceManager;
    return obj;
}

void ResourceManager::AssetObject::Clear() {
    ObjectBase::Clear();
    // This only drops the reference. Ending the hold on the bundle is the job of Release, which
    // must run while the handle is still here.
    m_AssetHandle.reset();
    m_ResourceManager = nullptr;
    m_Asset.Reset();
    m_LocalPath.clear();
    // The Create overload for assets does not set this flag, so a record last used for a raw file
    // would come back marked as one without this reset.
    m_IsRawFile = false;
}

void ResourceManager::AssetObject::Release(bool isShutdown) {
    // During shutdown the handle is left untouched, since the packages are then torn down as a
    // whole. Otherwise this ends the one hold the entry took over when it was registered.
    if (!isShutdown && m_AssetHandle && m_AssetHandle->IsValid()) m_AssetHandle->Release();
}

// ---- package services ---------------------------------------------------------------------------------------

ResourceManager::RemoteServices::RemoteServices(std::string defaultHostServer, std::string fallbackHostServer)
    : _defaultHostServer(std::move(defaultHostServer)), _fallbackHostServer(std::move(fallbackHostServer)) {}

std::string ResourceManager::RemoteServices::GetRemoteMainURL(std::string_view fileName) {
    // An unset host is no host at all: the package skips an empty URL instead of trying "/" + name.
    if (_defaultHostServer.empty()) return {};
    // The slash is added here, so the host is given without one at its end: "host" and "a.bundle"
    // make "host/a.bundle", while "host/" would make "host//a.bundle".
    return _defaultHostServer + "/" + std::string(fileName);
}

std::string ResourceManager::RemoteServices::GetRemoteFallbackURL(std::string_view fileName) {
    if (_fallbackHostServer.empty()) return {};
    return _fallbackHostServer + "/" + std::string(fileName);
}

engine::AssetBundle* ResourceManager::FileStreamDecryption::LoadAssetBundle(const assetpkg::BundleFileInfo& fileInfo) {
    auto stream = std::make_unique<BundleStream>(fileInfo.LoadPath);
    // A file that cannot be opened is reported as a null bundle. Once open, the stream is handed
    // over to the bundle, which owns it from then on.
    if (!stream->is_open()) return nullptr;
    return engine::AssetBundle::LoadFromStream(std::move(stream), fileInfo.ContentCrc);
}

engine::AssetBundle* ResourceManager::FileOffsetDecryption::LoadAssetBundle(const assetpkg::BundleFileInfo& fileInfo) {
    // The bundle data is taken to begin FileOffset into the file, so whatever writes these files
    // has to put the same length in front.
    return engine::AssetBundle::LoadFromFile(fileInfo.LoadPath, fileInfo.ContentCrc, FileOffset);
}

// ---- lifecycle --------------------------------------------------------------------------------------------------

ResourceManager::~ResourceManager() = default;

void ResourceManager::Shutdown() {
    // The pool belongs to the object pool manager, so only the pointer is dropped. From here
    // UnloadAsset does nothing, and a load that finishes late finds no pool in RegisterLoaded and
    // releases its handle.
    m_AssetPool = nullptr;
    _assetInfoMap.clear();
    // The package pointers are forgotten before Destroy, because the package system owns the
    // packages behind them.
    m_PackageMap.clear();
    m_DefaultPackage = nullptr;
    assetpkg::PackageSystem::Destroy();
}

void ResourceManager::SetReadOnlyPath(std::string_view readOnlyPath) {
    if (readOnlyPath.empty()) throw VovavAzuravException("Read-only path is invalid.");
    // Only stored here. InitPackage copies both paths into its parameters, so a change reaches
    // packages initialized afterwards and not those already running.
    m_ReadOnlyPath = std::string(readOnlyPath);
}

void ResourceManager::SetReadWritePath(std::string_view readWritePath) {
    if (readWritePath.empty()) throw VovavAzuravException("Read-write path is invalid.");
    m_ReadWritePath = std::string(readWritePath);
}

void ResourceManager::Initialize() {
    assetpkg::PackageSystem::Initialize(std::make_unique<ResourceLogger>());
    assetpkg::PackageSystem::SetOperationSystemMaxTimeSliceMs(m_Milliseconds);
    // The default package is only created here; it can serve loads once InitPackage has run for
    // its name. The check keeps an existing package of that name from being created twice.
    if (!assetpkg::PackageSystem::ContainsPackage(_defaultPackageName)) {
        assetpkg::Package* package = assetpkg::PackageSystem::CreatePackage(_defaultPackageName);
        assetpkg::PackageSystem::SetDefaultPackage(package);
        m_DefaultPackage = package;
    }
    // Raises when no object pool manager is registered, so the object pool module must exist
    // before this call.
    SetObjectPoolManager(ModuleImpSystem::GetModule<IObjectPoolManager>());
}

void ResourceManager::SetObjectPoolManager(IObjectPoolManager* objectPoolManager) {
    if (objectPoolManager == nullptr) throw VovavAzuravException("Object pool manager is invalid.");
    // Multi-spawn, because one loaded asset serves several callers at the same time and the entry
    // counts each of them.
    m_AssetPool = objectPoolManager->CreateMultiSpawnObjectPool<AssetObject>(AssetPoolName);
}

tasks::Task<std::shared_ptr<assetpkg::InitializeOperation>> ResourceManager::InitPackage(std::string packageName) {
    // The map knows the packages this method created. A second request for one of them gets a null
    // operation, so the caller has to test the result before reading it.
    if (m_PackageMap.contains(packageName)) {
        Log::Error("ResourceSystem has already init package : " + packageName);
        co_return nullptr;
    }
    assetpkg::Package* package = assetpkg::PackageSystem::TryGetPackage(packageName);
    if (package == nullptr) {
        package = assetpkg::PackageSystem::CreatePackage(packageName);
        // Only a package created here is entered. The default package was made in Initialize, is
        // found by the look-up above, and is tracked through m_DefaultPackage instead.
        m_PackageMap.emplace(packageName, package);
    }

    assetpkg::InitializeParameters parameters;
    // The settings are copied at this moment, so play mode, verify level, paths, key and hosts
    // must all be set before the call.
    parameters.Mode = m_PlayMode;
    parameters.CacheVerifyLevel = m_VerifyLevel;
    parameters.ReadOnlyPath = m_ReadOnlyPath;
    parameters.ReadWritePath = m_ReadWritePath;
    parameters.ManifestPublicKeyHex = m_ManifestPublicKeyHex;
    switch (m_PlayMode) {
    case assetpkg::PlayMode::EditorSimulation:
        // The simulated build is the package manager's own; nothing of ours is handed over.
        break;
    case assetpkg::PlayMode::Offline:
        // Offline play reads only what was shipped, so it gets a bundle reader but neither remote
        // addresses nor a query for built-in files.
        parameters.BundleReadService = std::make_unique<FileStreamDecryption>();
        break;
    case assetpkg::PlayMode::Host:
    case assetpkg::PlayMode::Web:
        // These modes can also download, so the package is given the means to ask which files were
        // shipped and where to fetch the others, main host and fallback.
        parameters.BundleReadService = std::make_unique<FileStreamDecryption>();
        parameters.BuildinQueryServices = std::make_unique<GameQueryServices>();
        parameters.RemoteServices = std::make_unique<RemoteServices>(m_HostServerURL, m_FallbackHostServerURL);
        break;
    }

    std::shared_ptr<assetpkg::InitializeOperation> operation = package->InitializeAsync(std::move(parameters));
    co_await tasks::WaitForOperation(operation);
    Log::Info("Init resource package version : " + operation->PackageVersion());
    // The operation is returned whatever its outcome, so the caller learns from it whether the
    // package is usable.
    co_return operation;
}

// ---- the Asset Pool's settings -----------------------------------------------------------------------------------

float ResourceManager::AssetAutoReleaseInterval() const { return m_AssetPool ? m_AssetPool->AutoReleaseInterval() : 0; }
// Without a pool the value is dropped, not remembered, so this and the three setters below only
// count after SetObjectPoolManager. The getters answer 0 until then.
void ResourceManager::SetAssetAutoReleaseInterval(float value) {
    if (m_AssetPool) m_AssetPool->SetAutoReleaseInterval(value);
}
int ResourceManager::AssetCapacity() const { return m_AssetPool ? m_AssetPool->Capacity() : 0; }
void ResourceManager::SetAssetCapacity(int value) {
    if (m_AssetPool) m_AssetPool->SetCapacity(value);
}
float ResourceManager::AssetExpireTime() const { return m_AssetPool ? m_AssetPool->ExpireTime() : 0; }
void ResourceManager::SetAssetExpireTime(float value) {
    if (m_AssetPool) m_AssetPool->SetExpireTime(value);
}
int ResourceManager::AssetPriority() const { return m_AssetPool ? m_AssetPool->Priority() : 0; }
void ResourceManager::SetAssetPriority(int value) {
    if (m_AssetPool) m_AssetPool->SetPriority(value);
}

// ---- release and unload -----------------------------------------------------------------------------------------

void ResourceManager::UnloadAsset(engine::Object* asset) {
    // Gives back one spawn and does not free the asset itself: an asset loaded three times needs
    // three calls before its entry is idle. A null asset, or a call after Shutdown, is ignored.
    if (m_AssetPool == nullptr || asset == nullptr) return;
    m_AssetPool->Unspawn(asset);
}

// Lists the default package first, and skips it in the map so that no package is unloaded twice in
// one pass.
std::vector<assetpkg::Package*> ResourceManager::OwnPackages() const {
    std::vector<assetpkg::Package*> packages;
    if (m_DefaultPackage != nullptr) packages.push_back(m_DefaultPackage);
    for (const auto& [name, package] : m_PackageMap) {
        if (package != m_DefaultPackage) packages.push_back(package);
    }
    return packages;
}

void ResourceManager::UnloadUnusedAssets() {
    // The pool first: the handles of the entries it lets go free their bundles in the same pass.
    if (m_AssetPool != nullptr) m_AssetPool->ReleaseAllUnused();
    for (assetpkg::Package* package : OwnPackages()) {
        // Packages that are created but not yet initialized are passed over.
        if (package->IsInitialized()) package->UnloadUnusedAssets();
    }
}

// The order is the reverse of UnloadUnusedAssets: the packages free everything first, then the
// pool forgets its entries. Assets still in use go as well, so a raw pointer held by a caller
// dangles afterwards, while an engine::Ref reads as null.
void ResourceManager::ForceUnloadAllAssets() {
    for (assetpkg::Package* package : OwnPackages()) {
        if (package->IsInitialized()) package->ForceUnloadAllAssets();
    }
    // Every pooled asset was freed with its bundle: no entry may hand out its dangling target.
    if (auto* pool = dynamic_cast<ObjectPoolBase*>(m_AssetPool)) pool->Shutdown();
}

// ---- locations ------------------------------------------------------------------------------------------------------

assetpkg::Package& ResourceManager::ResolvePackage(std::string_view packageName) const {
    if (packageName.empty()) {
        // An empty name means the package system's current default package. Both branches raise
        // when they find nothing, so callers can use the returned reference without a check.
        assetpkg::Package* package = assetpkg::PackageSystem::DefaultPackage();
        if (package == nullptr) throw VovavAzuravException(kPackageMissing + _defaultPackageName);
        return *package;
    }
    // The look-up is skipped until the package system is up, so an early call raises the same
    // missing-package exception as an unknown name.
    assetpkg::Package* package =
        assetpkg::PackageSystem::IsInitialized() ? assetpkg::PackageSystem::TryGetPackage(packageName) : nullptr;
    if (package == nullptr) throw VovavAzuravException(kPackageMissing + std::string(packageName));
    return *package;
}

HasAssetResult ResourceManager::HasAsset(std::string_view location, std::string_view packageName) {
    // The answers are tried in order: unknown to the package, then known but still to be
    // downloaded, and only what remains counts as on disk.
    RequireLocation(location);
    const assetpkg::AssetInfo info = GetAssetInfo(location, packageName);
    // A location the package rejects does not exist, whatever the record says.
    if (info.IsInvalid() || !CheckLocationValid(location, packageName)) return HasAssetResult::NotExist;
    if (IsNeedDownloadFromRemote(info, packageName)) return HasAssetResult::AssetOnline;
    return HasAssetResult::AssetOnDisk;
}

bool ResourceManager::CheckLocationValid(std::string_view location, std::string_view packageName) {
    return ResolvePackage(packageName).CheckLocationValid(location);
}

std::vector<assetpkg::AssetInfo> ResourceManager::GetAssetInfos(std::string_view resTag, std::string_view packageName) {
    return ResolvePackage(packageName).GetAssetInfos(resTag);
}

std::vector<assetpkg::AssetInfo> ResourceManager::GetAssetInfos(const std::vector<std::string>& tags,
                                                                std::string_view packageName) {
    return ResolvePackage(packageName).GetAssetInfos(tags);
}

assetpkg::AssetInfo ResourceManager::GetAssetInfo(std::string_view location, std::string_view packageName) {
    RequireLocation(location);
    // The package name is part of the key, since two packages may use one location: "hero" in
    // package "dlc" is filed as "dlc/hero". Naming the default package explicitly gives a second
    // record for the same asset, unlike in GetCacheKey.
    const std::string key =
        packageName.empty() ? std::string(location) : std::string(packageName) + "/" + std::string(location);
    assetpkg::Package& package = ResolvePackage(packageName);
    const assetpkg::PackageManifest* manifest = package.ActiveManifest();
    const std::string version = package.GetPackageVersion();
    // A record holds only while the manifest it came from is the active one.
    if (auto it = _assetInfoMap.find(key); it != _assetInfoMap.end()) {
        // Address and version are both compared, because a new manifest may be allocated where a
        // freed one was, and the address alone would then make an old record look current.
        if (it->second.manifest == manifest && it->second.manifestVersion == version) return it->second.info;
        _assetInfoMap.erase(it);
    }
    assetpkg::AssetInfo info = package.GetAssetInfo(location);
    // Error records are not kept: a look-up before the manifest arrived must not hide the asset later.
    if (!info.IsInvalid()) _assetInfoMap.insert_or_assign(key, CachedAssetInfo{info, manifest, version});
    return info;
}

bool ResourceManager::IsNeedDownloadFromRemote(std::string_view location, std::string_view packageName) {
    return ResolvePackage(packageName).IsNeedDownloadFromRemote(location);
}

bool ResourceManager::IsNeedDownloadFromRemote(const assetpkg::AssetInfo& assetInfo, std::string_view packageName) {
    return ResolvePackage(packageName).IsNeedDownloadFromRemote(assetInfo);
}

std::shared_ptr<assetpkg::AssetHandle>
ResourceManager::GetHandleSync(std::string_view location, const engine::Type* assetType, std::string_view packageName) {
    // The caller owns one hold on the returned handle. It must either call Release or pass the
    // handle to RegisterLoaded, which takes the hold over; the two asynchronous variants below
    // follow the same rule.
    return ResolvePackage(packageName).LoadAssetSync(location, assetType);
}

std::shared_ptr<assetpkg::AssetHandle> ResourceManager::GetHandleAsync(std::string_view location,
                                                                       const engine::Type* assetType,
                                                                       std::string_view packageName) {
    return ResolvePackage(packageName).LoadAssetAsync(location, assetType, 0);
}

std::shared_ptr<assetpkg::RawFileHandle> ResourceManager::GetRawFileHandleAsync(std::string_view location,
                                                                                std::string_view packageName) {
    return ResolvePackage(packageName).LoadRawFileAsync(location, 0);
}

std::string ResourceManager::GetCacheKey(std::string_view location, std::string_view packageName) const {
    // An empty name and the default package's own name give the same key, so both spellings share
    // one entry. With a default package "main", "hero" asked for either way is "hero", and in
    // "dlc" it is "dlc/hero".
    if (packageName.empty() || packageName == _defaultPackageName) return std::string(location);
    return std::string(packageName) + "/" + std::string(location);
}

// ---- pool plumbing --------------------------------------------------------------------------------------------------

ResourceManager::AssetObject* ResourceManager::SpawnPooled(const std::string& key, const engine::Type* type,
                                                           bool rawFile) {
    // The result is either an entry with one spawn held for the caller, or null with nothing held.
    // Without a pool each request counts as a miss.
    if (m_AssetPool == nullptr || !m_AssetPool->CanSpawn(key)) return nullptr;
    AssetObject* entry = m_AssetPool->Spawn(key);
    if (entry == nullptr) return nullptr;
    if (!entry->IsAlive()) {
        // Its asset was freed with its bundle by someone else: give the spawn back and let it go.
        m_AssetPool->Unspawn(entry);
        // The spawn is returned first, so that the entry is idle when the pool is told to drop it.
        m_AssetPool->ReleaseObject(entry);
        return nullptr;
    }
    // The key holds neither the type nor the kind, so both are checked here. If "hero" is pooled
    // as some other asset and a GameObject is wanted, the result is null and the caller goes on to
    // load.
    if (entry->IsRawFile() != rawFile || (!rawFile && !IsOfType(entry->Asset(), type))) {
        // Not what was asked for: nothing may stay held.
        m_AssetPool->Unspawn(entry);
        return nullptr;
    }
    return entry;
}

ResourceManager::AssetObject* ResourceManager::RegisterLoaded(const std::string& key, engine::Object* asset,
                                                              const std::shared_ptr<assetpkg::HandleBase>& handle) {
    // The handle's hold is taken over on each path: it is released when there is no pool or when
    // an entry is shared, and kept by the new entry otherwise. The asset must not be null, since
    // its type is read below.
    if (m_AssetPool == nullptr) {
        handle->Release();
        return nullptr;
    }
    // Another load of the location may have filed it meanwhile: share that entry, drop our own hold.
    if (AssetObject* existing = SpawnPooled(key, &asset->GetType())) {
        handle->Release();
        return existing;
    }
    AssetObject* entry = AssetObject::Create(key, asset, handle, this);
    // Registered as already spawned, so the entry counts the caller who asked for the load and is
    // not idle when it enters the pool.
    m_AssetPool->Register(entry, true);
    return entry;
}

ResourceManager::AssetObject*
ResourceManager::RegisterLoadedRawFile(const std::string& key, std::string localPath,
                                       const std::shared_ptr<assetpkg::HandleBase>& handle) {
    // Follows the same hand-over rule as RegisterLoaded, but the search asks for a raw-file entry,
    // so an asset pooled under this key is not mistaken for the file.
    if (m_AssetPool == nullptr) {
        handle->Release();
        return nullptr;
    }
    if (AssetObject* existing = SpawnPooled(key, nullptr, true)) {
        handle->Release();
        return existing;
    }
    AssetObject* entry = AssetObject::Create(key, std::move(localPath), handle, this);
    m_AssetPool->Register(entry, true);
    return entry;
}

engine::GameObject* ResourceManager::InstantiateTemplate(engine::GameObject* source, engine::Transform* parent) {
    if (source == nullptr) throw VovavAzuravException("Source gameObject is null.");
    // The installed step adds the AssetsReference that ties the instance to its template's spawn.
    // Without it the instance is a plain copy, and giving the spawn back is left to the caller.
    if (ResourceSeams::instantiateTemplate) return ResourceSeams::instantiateTemplate(*source, parent, *this);
    return engine::Instantiate(*source, parent);
}

// ---- callback loads
// ------------------------------------------------------------------------------------------------------

void ResourceManager::LoadAssetAsync(std::string_view location, int priority, LoadAssetCallbacks loadAssetCallbacks,
                                     std::any userData, std::string_view packageName) {
    // The views are copied into strings because the routine can outlive the caller's buffers. No
    // type is given here; the true tells the routine to read it from the asset's record.
    LoadAssetRoutine(std::string(location), nullptr, true, std::move(loadAssetCallbacks), std::move(userData),
                     std::string(packageName))
        .Forget();
}

void ResourceManager::LoadAssetAsync(std::string_view location, const engine::Type* assetType, int priority,
                                     LoadAssetCallbacks loadAssetCallbacks, std::any userData,
                                     std::string_view packageName) {
    // The type is passed on by address and used after this call has returned, so it must outlive
    // the load.
    LoadAssetRoutine(std::string(location), assetType, false, std::move(loadAssetCallbacks), std::move(userData),
                     std::string(packageName))
        .Forget();
}

tasks::Task<> ResourceManager::LoadAssetRoutine(std::string location, const engine::Type* assetType,
                                                bool typeFromRecord, LoadAssetCallbacks callbacks, std::any userData,
                                                std::string packageName) {
    RequireLocation(location);
    if (!callbacks.LoadAssetSuccessCallback()) throw VovavAzuravException(kCallbacksInvalid);

    const std::string key = GetCacheKey(location, packageName);
    // When the type is to come from the record, it is not known yet, so any pooled asset of this
    // location is accepted.
    if (AssetObject* pooled = SpawnPooled(key, typeFromRecord ? nullptr : assetType)) {
        // A pooled hit reports a duration of 0 and makes no progress calls. The spawn just taken
        // passes to the receiver.
        callbacks.LoadAssetSuccessCallback()(location, pooled->Asset(), 0.0f, userData);
        co_return;
    }

    const assetpkg::AssetInfo info = GetAssetInfo(location, packageName);
    if (info.IsInvalid()) {
        const std::string message = BecauseMessage(location, info.Error);
        // With no failure callback the error is raised inside the routine; otherwise the callback
        // gets the same text.
        if (!callbacks.LoadAssetFailureCallback()) throw VovavAzuravException(message);
        callbacks.LoadAssetFailureCallback()(location, LoadResourceStatus::NotExist, message, userData);
        co_return;
    }
    // Resolved only now, because an invalid record was turned away above.
    if (typeFromRecord) assetType = engine::Type::Find(info.AssetType);

    // Taken before the handle is requested, so the duration covers the whole load: started at 12.0
    // and finished at 12.5, it reports 0.5.
    const float startTime = engine::Time::time();
    std::shared_ptr<assetpkg::AssetHandle> handle = GetHandleAsync(location, assetType, packageName);
    if (callbacks.LoadAssetUpdateCallback())
        InvokeProgress(location, handle, callbacks.LoadAssetUpdateCallback(), userData).Forget();

    // The progress task runs alongside this wait and ends by itself once the handle is done or no
    // longer valid.
    co_await tasks::WaitForOperation(handle);

    // The entry is null both for a failed load and when the pool went away during the wait; the
    // caller sees NotReady in either case.
    AssetObject* entry = HandleHoldsAsset(*handle) ? RegisterLoaded(key, handle->AssetObject(), handle) : nullptr;
    if (entry == nullptr) {
        handle->Release();
        const std::string message = FailedMessage(location);
        if (!callbacks.LoadAssetFailureCallback()) throw VovavAzuravException(message);
        callbacks.LoadAssetFailureCallback()(location, LoadResourceStatus::NotReady, message, userData);
        co_return;
    }
    // The asset is read from the entry and not from the handle, since RegisterLoaded may have
    // returned an entry that another load filed.
    callbacks.LoadAssetSuccessCallback()(location, entry->Asset(), engine::Time::time() - startTime, userData);
}

tasks::Task<> ResourceManager::InvokeProgress(std::string location, std::shared_ptr<assetpkg::HandleBase> handle,
                                              LoadAssetUpdateCallback loadAssetUpdateCallback, std::any userData) {
    RequireLocation(location);
    if (!loadAssetUpdateCallback) co_return;
    // Validity is tested before IsDone, so a released handle ends the loop. A load that is done at
    // the start gets no call, while one that finishes during the frame wait still gets a last one.
    while (handle != nullptr && handle->IsValid() && !handle->IsDone()) {
        co_await tasks::NextFrame();
        loadAssetUpdateCallback(location, handle->Progress(), userData);
    }
}

// ---- typed loads
// ------------------------------------------------------------------------------------------------------------

engine::Object* ResourceManager::LoadAssetOfType(std::string_view location, const engine::Type& type,
                                                 std::string_view packageName) {
    RequireLocation(location);
    const std::string key = GetCacheKey(location, packageName);
    if (AssetObject* pooled = SpawnPooled(key, &type)) return pooled->Asset();

    // Loaded as any type, so that an asset of another type is told apart from a failed load.
    std::shared_ptr<assetpkg::AssetHandle> handle = GetHandleSync(location, nullptr, packageName);
    engine::Object* asset = HandleHoldsAsset(*handle) ? handle->AssetObject() : nullptr;
    // There are three outcomes besides success: a failed load raises, an asset of another type
    // returns null, and so does a missing pool. In each case no spawn and no handle stay held.
    if (asset == nullptr) {
        handle->Release();
        throw VovavAzuravException(Utility::Text::Format("Target '{0}' is invalid.", key));
    }
    if (!IsOfType(asset, &type)) {
        handle->Release();
        return nullptr;
    }
    AssetObject* entry = RegisterLoaded(key, asset, handle);
    return entry != nullptr ? entry->Asset() : nullptr;
}

void ResourceManager::LoadAssetOfTypeWithCallback(std::string_view location, const engine::Type& type,
                                                  std::function<void(engine::Object*)> callback,
                                                  std::string_view packageName) {
    if (location.empty()) {
        // Logged and not raised, and the callback is not called in this case.
        Log::Error(kAssetNameInvalid);
        return;
    }
    LoadAssetWithCallbackRoutine(std::string(location), &type, std::move(callback), std::string(packageName)).Forget();
}

tasks::Task<> ResourceManager::LoadAssetWithCallbackRoutine(std::string location, const engine::Type* type,
                                                            std::function<void(engine::Object*)> callback,
                                                            std::string packageName) {
    const std::string key = GetCacheKey(location, packageName);
    // The callback takes over the spawn and must see that UnloadAsset is called for it. A caller
    // without a callback uses this as a preload.
    if (AssetObject* pooled = SpawnPooled(key, type)) {
        if (callback) {
            callback(pooled->Asset());
        } else {
            // Nobody takes this spawn.
            m_AssetPool->Unspawn(pooled);
        }
        co_return;
    }
    std::shared_ptr<assetpkg::AssetHandle> handle = GetHandleAsync(location, type, packageName);
    co_await tasks::WaitForOperation(handle);
    if (!HandleHoldsAsset(*handle)) {
        handle->Release();
        if (callback) callback(nullptr);
        co_return;
    }
    AssetObject* entry = RegisterLoaded(key, handle->AssetObject(), handle);
    // RegisterLoaded has already released the handle when it returns null, so only the callback
    // has to be told.
    if (entry == nullptr) {
        if (callback) callback(nullptr);
        co_return;
    }
    if (callback) {
        callback(entry->Asset());
    } else {
        // Nobody receives the asset, so its spawn is returned at once. The entry stays in the
        // pool, idle, and the next load of this location can use it until the pool lets it go.
        m_AssetPool->Unspawn(entry);
    }
}

tasks::Task<engine::Object*> ResourceManager::LoadAssetOfTypeAsync(std::string location, const engine::Type* type,
                                                                   tasks::CancellationToken cancellationToken,
                                                                   std::string packageName) {
    RequireLocation(location);
    const std::string key = GetCacheKey(location, packageName);
    // A pooled asset is returned at once without looking at the token, and the caller holds its
    // spawn.
    if (AssetObject* pooled = SpawnPooled(key, type)) co_return pooled->Asset();

    std::shared_ptr<assetpkg::AssetHandle> handle = GetHandleAsync(location, type, packageName);
    try {
        co_await tasks::WaitForOperation(handle, cancellationToken);
    } catch (const tasks::OperationCanceledException&) {
        // Cancelled: nothing is registered and nobody else holds the handle.
        handle->Release();
        co_return nullptr;
    }
    // Unlike LoadAssetOfType, the handle was asked for the type itself, so a mismatch is not told
    // apart from a failed load. Null is left to mean cancelled or no pool.
    if (!HandleHoldsAsset(*handle)) {
        handle->Release();
        throw VovavAzuravException(Utility::Text::Format("Target '{0}' is invalid.", key));
    }
    AssetObject* entry = RegisterLoaded(key, handle->AssetObject(), handle);
    co_return entry != nullptr ? entry->Asset() : nullptr;
}

engine::GameObject* ResourceManager::LoadGameObject(std::string_view location, std::string_view packageName,
                                                    engine::Transform* parent) {
    RequireLocation(location);
    const std::string key = GetCacheKey(location, packageName);
    const engine::Type& templateType = engine::TypeOf<engine::GameObject>();
    if (AssetObject* pooled = SpawnPooled(key, &templateType)) {
        // On success the spawn stays held on behalf of the instance. If instantiating raises, no
        // instance exists to return it, so it is given back here.
        try {
            return InstantiateTemplate(static_cast<engine::GameObject*>(pooled->Asset()), parent);
        } catch (...) {
            m_AssetPool->Unspawn(pooled);
            throw;
        }
    }

    std::shared_ptr<assetpkg::AssetHandle> handle = GetHandleSync(location, &templateType, packageName);
    // The typed read also yields null when the asset is not a GameObject, which the check below
    // treats like a failed load.
    auto* source = HandleHoldsAsset(*handle) ? handle->GetAssetObject<engine::GameObject>() : nullptr;
    if (source == nullptr) {
        handle->Release();
        throw VovavAzuravException("Source gameObject is null.");
    }
    engine::GameObject* instance = nullptr;
    // The template is instantiated before it is registered, so a failure has only the handle to
    // release and leaves the pool as it was.
    try {
        instance = InstantiateTemplate(source, parent);
    } catch (...) {
        handle->Release();
        throw;
    }
    // The spawn taken by this call is the one that belongs to the new instance.
    RegisterLoaded(key, source, handle);
    return instance;
}

tasks::Task<engine::GameObject*> ResourceManager::LoadGameObjectAsync(std::string location,
                                                                      tasks::CancellationToken cancellationToken,
                                                                      std::string packageName,
                                                                      engine::Transform* parent) {
    RequireLocation(location);
    // The parent may be destroyed during the wait, and a raw pointer would not show it. hasParent
    // keeps "none was asked for", which places the instance without a parent, apart from "it is
    // gone", which cancels it.
    const engine::Ref<engine::Transform> parentRef(parent);
    const bool hasParent = parent != nullptr;
    const std::string key = GetCacheKey(location, packageName);
    const engine::Type& templateType = engine::TypeOf<engine::GameObject>();
    if (AssetObject* pooled = SpawnPooled(key, &templateType)) {
        try {
            // Nothing has been awaited yet, so the raw parent pointer can still be used here.
            co_return InstantiateTemplate(static_cast<engine::GameObject*>(pooled->Asset()), parent);
        } catch (...) {
            m_AssetPool->Unspawn(pooled);
            throw;
        }
    }

    std::shared_ptr<assetpkg::AssetHandle> handle = GetHandleAsync(location, &templateType, packageName);
    try {
        co_await tasks::WaitForOperation(handle, cancellationToken);
    } catch (const tasks::OperationCanceledException&) {
        handle->Release();
        co_return nullptr;
    }
    auto* source = HandleHoldsAsset(*handle) ? handle->GetAssetObject<engine::GameObject>() : nullptr;
    if (source == nullptr) {
        handle->Release();
        throw VovavAzuravException("Source gameObject is null.");
    }
    // Registered before instantiating, unlike in LoadGameObject, so that the template is kept in
    // the pool even when the parent turns out to be gone.
    AssetObject* entry = RegisterLoaded(key, source, handle);
    if (entry == nullptr) co_return nullptr;
    if (hasParent && parentRef == nullptr) {
        // The parent went away while loading: no instance, and the template stays pooled, idle.
        m_AssetPool->Unspawn(entry);
        co_return nullptr;
    }
    try {
        // Uses the entry's asset, which may come from another load of the same location; this
        // load's own handle is then already released.
        co_return InstantiateTemplate(static_cast<engine::GameObject*>(entry->Asset()), parentRef.Get());
    } catch (...) {
        m_AssetPool->Unspawn(entry);
        throw;
    }
}

void ResourceManager::LoadRawFileAsync(std::string_view location, LoadRawFileCallback callback, std::any userData,
                                       std::string_view packageName) {
    LoadRawFileRoutine(std::string(location), std::move(callback), std::string(packageName)).Forget();
}

tasks::Task<> ResourceManager::LoadRawFileRoutine(std::string location, LoadRawFileCallback callback,
                                                  std::string packageName) {
    RequireLocation(location);
    if (!callback) throw VovavAzuravException(kCallbacksInvalid);

    const std::string key = GetCacheKey(location, packageName);
    // The null type is not checked for raw files; the true restricts the hit to raw-file entries.
    if (AssetObject* pooled = SpawnPooled(key, nullptr, true)) {
        callback(pooled->LocalPath());
        co_return;
    }
    const assetpkg::AssetInfo info = GetAssetInfo(location, packageName);
    // The callback only ever receives a path, so a failure here and below is raised inside the
    // routine and the callback is not called.
    if (info.IsInvalid()) throw VovavAzuravException(BecauseMessage(location, info.Error));

    std::shared_ptr<assetpkg::RawFileHandle> handle = GetRawFileHandleAsync(location, packageName);
    co_await tasks::WaitForOperation(handle);
    // The file must be readable now, not only listed.
    if (handle->Status() == assetpkg::OperationStatus::Failed || !handle->GetRawFileData().has_value()) {
        handle->Release();
        throw VovavAzuravException(FailedMessage(location));
    }
    AssetObject* entry = RegisterLoadedRawFile(key, handle->GetRawFilePath().string(), handle);
    if (entry == nullptr) throw VovavAzuravException(FailedMessage(location));
    // The path passed on is the entry's copy, so loads that share an entry receive the same one.
    callback(entry->LocalPath());
}

} // namespace VovavAzurav
