/*
 * Connects a scene component to the resource system by two routes. Pooled loads, location queries,
 * pool settings and package initialisation go to the IResourceManager that Start looks up, while
 * version, manifest, download and cache operations and raw asset handles go straight to a package
 * found in assetpkg::PackageSystem. LoadSettings fills the fields and Start passes them on; until
 * then the manager pointer is null, and calls that need it fall back to a default, log, or throw,
 * depending on their kind. Unload requests only set flags. Update turns those flags and the
 * elapsed time into one engine unload at a time, with an optional garbage collection once it has
 * finished.
 */
#include "resources/ResourceModule.h"

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/app/GC.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/FrameworkSeams.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/RootModule.h"
#include "packages/assetpkg/PackageSystem.h"
#include "startup/config/GlobalDefine.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ResourceModule, "VovavAzurav.ResourceModule", VovavAzurav::Module)

ResourceModule* GameModule::Resource() { return Cached<ResourceModule>(Accessor::Resource); }

namespace {
constexpr const char* kAssetNameInvalid = "Asset name is invalid.";
// Serves both as log text (CheckLocation, InitPackage) and as exception text (RequireManager).
constexpr const char* kComponentInvalid = "Resource component is invalid.";
} // namespace

// ---- lifecycle ----------------------------------------------------------------------------------------------

void ResourceModule::LoadSettings(const engine::Settings& settings) {
    // Only the fields are filled here. Start hands them to the manager, so settings read after
    // Start would not reach it by this path.
    settings.Get("m_MinUnloadUnusedAssetsInterval", m_MinUnloadUnusedAssetsInterval);
    settings.Get("m_MaxUnloadUnusedAssetsInterval", m_MaxUnloadUnusedAssetsInterval);
    settings.Get("PackageName", m_PackageName);
    settings.Get("playMode", playMode);
    settings.Get("VerifyLevel", m_VerifyLevel);
    settings.Get("m_ReadWritePathType", m_ReadWritePathType);
    settings.Get("Milliseconds", m_Milliseconds);
    settings.Get("m_DownloadingMaxNum", m_DownloadingMaxNum);
    settings.Get("m_FailedTryAgain", m_FailedTryAgain);
    settings.Get("m_AssetAutoReleaseInterval", m_AssetAutoReleaseInterval);
    settings.Get("m_AssetCapacity", m_AssetCapacity);
    settings.Get("m_AssetExpireTime", m_AssetExpireTime);
    settings.Get("m_AssetPriority", m_AssetPriority);
}

void ResourceModule::Awake() {
    Module::Awake();
    // Looked up at each call: the step outlives this component. A low-memory warning forces an unload on
    // the next frame with a collection after it.
    FrameworkSeams::requestResourceUnload = [] {
        // With no module registered at the time of the call, the request is dropped silently.
        if (auto* module = ModuleSystem::GetModule<ResourceModule>()) module->ForceUnloadUnusedAssets(true);
    };
}

void ResourceModule::Start() {
    // Both early returns leave m_ResourceManager null. The component then stays in its
    // before-start state: getters answer their fallbacks, loads log and give up, and location
    // queries throw.
    if (ModuleSystem::GetModule<RootModule>() == nullptr) {
        Log::Fatal("Root module is invalid.");
        return;
    }
    m_ResourceManager = ModuleImpSystem::GetModule<IResourceManager>();
    if (m_ResourceManager == nullptr) {
        Log::Fatal("Resource module is invalid.");
        return;
    }

    // Paths, default package, play mode, verify level, time slice and download limits are all
    // handed over before Initialize, and the pool settings after it. Keep a new setting on the
    // side of Initialize where the manager needs it.
    m_ResourceManager->SetReadOnlyPath(engine::Application::streamingAssetsPath());
    // The resolved value is written back to the field, so GetReadWritePathType reports the choice
    // in effect. Every value other than TemporaryCache selects the persistent data path below.
    if (m_ReadWritePathType == ReadWritePathType::Unspecified) m_ReadWritePathType = ReadWritePathType::PersistentData;
    m_ResourceManager->SetReadWritePath(m_ReadWritePathType == ReadWritePathType::TemporaryCache
                                            ? engine::Application::temporaryCachePath()
                                            : engine::Application::persistentDataPath());

    m_ResourceManager->SetDefaultPackageName(m_PackageName);
    // Replaces whatever LoadSettings read, so the manager and the log line at the end both see the
    // host mode.
    playMode = assetpkg::PlayMode::Host;
    m_ResourceManager->SetPlayMode(playMode);
    m_ResourceManager->SetVerifyLevel(m_VerifyLevel);
    m_ResourceManager->SetMilliseconds(m_Milliseconds);
    m_ResourceManager->SetDownloadingMaxNum(m_DownloadingMaxNum);
    m_ResourceManager->SetFailedTryAgain(m_FailedTryAgain);
    m_ResourceManager->SetInstanceRoot(transform());
    m_ResourceManager->SetHostServerURL(GlobalDefine::hotfixServerPath());

    m_ResourceManager->Initialize();
    // These go through the manager directly rather than through the setters. A value that a setter
    // stored before Start is in the field by now and is applied here.
    m_ResourceManager->SetAssetAutoReleaseInterval(m_AssetAutoReleaseInterval);
    m_ResourceManager->SetAssetCapacity(m_AssetCapacity);
    m_ResourceManager->SetAssetExpireTime(m_AssetExpireTime);
    m_ResourceManager->SetAssetPriority(m_AssetPriority);

    Log::Info("ResourceComponent Run Mode：{0}", std::string(assetpkg::PlayModeName(playMode)));
}

void ResourceModule::Update() {
    // Counted before the check for a running unload, so the intervals run from the start of one
    // unload to the start of the next, not from its end. Unscaled time keeps the policy going
    // while the game's time scale is 0.
    m_LastUnloadUnusedAssetsOperationElapseSeconds += engine::Time::unscaledDeltaTime();
    if (m_AsyncOperation == nullptr) {
        // Three ways to become due. With the default intervals of 60 and 300 seconds, a forced
        // request starts at once; a preordered one made at 20 seconds waits until 60, and one made
        // at 100 starts in the next Update; with no request at all an unload starts at 300.
        const bool due = m_ForceUnloadUnusedAssets ||
                         m_LastUnloadUnusedAssetsOperationElapseSeconds >= m_MaxUnloadUnusedAssetsInterval ||
                         (m_PreorderUnloadUnusedAssets &&
                          m_LastUnloadUnusedAssetsOperationElapseSeconds >= m_MinUnloadUnusedAssetsInterval);
        if (!due) return;
        Log::Info("Unload unused assets...");
        // One unload answers every request made so far, so both request flags are cleared
        // together. m_PerformGCCollect stays set, because the collection has to wait until the
        // unload is done. A request that arrives while the unload runs sets its flag again and is
        // considered after this one has finished.
        m_ForceUnloadUnusedAssets = false;
        m_PreorderUnloadUnusedAssets = false;
        m_LastUnloadUnusedAssetsOperationElapseSeconds = 0;
        m_AsyncOperation = engine::Resources::UnloadUnusedAssets();
    }
    // Also reached in the frame that started the unload, so an operation that is already done is
    // finished in that same Update.
    if (!m_AsyncOperation->isDone()) return;
    // A null operation is what lets the next Update start another unload, and what makes
    // IsUnloadRunning answer false.
    m_AsyncOperation.reset();
    // Collecting after the unload lets the collection see the state the unload leaves behind.
    // Clearing the flag first means one collection per request; one asked for while the unload was
    // running is served here too.
    if (m_PerformGCCollect) {
        Log::Info("GC.Collect...");
        m_PerformGCCollect = false;
        engine::GC::Collect();
    }
}

// Drops only this component's share of the operation. A collection still pending for it is not
// carried out by this method.
void ResourceModule::OnDestroy() { m_AsyncOperation.reset(); }

// ---- configuration ------------------------------------------------------------------------------------------------

assetpkg::PlayMode ResourceModule::PlayMode() {
    playMode = assetpkg::PlayMode::Host;
    return playMode;
}

std::string ResourceModule::ReadOnlyPath() const {
    return m_ResourceManager ? m_ResourceManager->ReadOnlyPath() : std::string();
}

std::string ResourceModule::ReadWritePath() const {
    return m_ResourceManager ? m_ResourceManager->ReadWritePath() : std::string();
}

std::optional<std::string> ResourceModule::ApplicableGameVersion() const {
    return m_ResourceManager ? m_ResourceManager->ApplicableGameVersion() : std::nullopt;
}

int ResourceModule::InternalResourceVersion() const {
    return m_ResourceManager ? m_ResourceManager->InternalResourceVersion() : 0;
}

float ResourceModule::AssetAutoReleaseInterval() const {
    return m_ResourceManager ? m_ResourceManager->AssetAutoReleaseInterval() : m_AssetAutoReleaseInterval;
}
// The field is stored even without a manager, so a value set early is not lost: the getter answers
// it and Start passes it on. The other three pool setters work the same way.
void ResourceModule::SetAssetAutoReleaseInterval(float value) {
    m_AssetAutoReleaseInterval = value;
    if (m_ResourceManager) m_ResourceManager->SetAssetAutoReleaseInterval(value);
}
int ResourceModule::AssetCapacity() const {
    return m_ResourceManager ? m_ResourceManager->AssetCapacity() : m_AssetCapacity;
}
void ResourceModule::SetAssetCapacity(int value) {
    m_AssetCapacity = value;
    if (m_ResourceManager) m_ResourceManager->SetAssetCapacity(value);
}
float ResourceModule::AssetExpireTime() const {
    return m_ResourceManager ? m_ResourceManager->AssetExpireTime() : m_AssetExpireTime;
}
void ResourceModule::SetAssetExpireTime(float value) {
    m_AssetExpireTime = value;
    if (m_ResourceManager) m_ResourceManager->SetAssetExpireTime(value);
}
int ResourceModule::AssetPriority() const {
    return m_ResourceManager ? m_ResourceManager->AssetPriority() : m_AssetPriority;
}
void ResourceModule::SetAssetPriority(int value) {
    m_AssetPriority = value;
    if (m_ResourceManager) m_ResourceManager->SetAssetPriority(value);
}

// ---- package operations
// ----------------------------------------------------------------------------------------------

std::string ResourceModule::PackageNameOr(std::string_view customPackageName) const {
    // Returns an owned string, so the result does not depend on how long the caller's view stays
    // valid.
    return customPackageName.empty() ? m_PackageName : std::string(customPackageName);
}

// Null means either that the package system is not initialised yet or that it has no package of
// that name. GetPackageVersion turns null into empty text; the operations that must have a package
// pass it to RequirePackage.
assetpkg::Package* ResourceModule::FindPackage(std::string_view customPackageName) const {
    if (!assetpkg::PackageSystem::IsInitialized()) return nullptr;
    return assetpkg::PackageSystem::TryGetPackage(PackageNameOr(customPackageName));
}

namespace {
// Turns a failed lookup into an exception, so the operations below can chain their call onto the
// reference. For the default name the text reads "The package does not exist. Package Name
// :DefaultPackage".
assetpkg::Package& RequirePackage(assetpkg::Package* package, const std::string& name) {
    if (package == nullptr) throw VovavAzuravException("The package does not exist. Package Name :" + name);
    return *package;
}
} // namespace

// The name is taken by value because a coroutine may outlive the caller's string; the copy lives
// in the coroutine frame.
tasks::Task<std::shared_ptr<assetpkg::InitializeOperation>> ResourceModule::InitPackage(std::string packageName) {
    if (m_ResourceManager == nullptr) {
        Log::Fatal(kComponentInvalid);
        co_return nullptr;
    }
    // The argument is made first: GCC 12 mishandles temporaries of a conditional inside a co_await.
    std::string name = packageName.empty() ? m_PackageName : std::move(packageName);
    auto initialization = m_ResourceManager->InitPackage(std::move(name));
    co_return co_await std::move(initialization);
}

std::string ResourceModule::GetPackageVersion(std::string_view customPackageName) const {
    assetpkg::Package* package = FindPackage(customPackageName);
    return package != nullptr ? package->GetPackageVersion() : std::string();
}

std::shared_ptr<assetpkg::UpdatePackageVersionOperation>
ResourceModule::UpdatePackageVersionAsync(bool appendTimeTicks, int timeout, std::string_view customPackageName) {
    // Resolved once up front so that the exception can name the real package even when the caller
    // passed an empty name. FindPackage resolves it again, which changes nothing for a name that
    // is already resolved. The operations below follow the same pattern.
    const std::string name = PackageNameOr(customPackageName);
    return RequirePackage(FindPackage(name), name).UpdatePackageVersionAsync(appendTimeTicks, timeout);
}

std::shared_ptr<assetpkg::UpdatePackageManifestOperation>
ResourceModule::UpdatePackageManifestAsync(std::string_view packageVersion, bool autoSaveVersion, int timeout,
                                           std::string_view customPackageName) {
    const std::string name = PackageNameOr(customPackageName);
    return RequirePackage(FindPackage(name), name).UpdatePackageManifestAsync(packageVersion, autoSaveVersion, timeout);
}

std::shared_ptr<assetpkg::ResourceDownloaderOperation>
ResourceModule::CreateResourceDownloader(std::string_view customPackageName) {
    const std::string name = PackageNameOr(customPackageName);
    // The limits are read at this moment, so a later SetDownloadingMaxNum or SetFailedTryAgain
    // affects only the next downloader created here. The new one replaces the one kept in
    // m_Downloader; when the package is missing, the exception leaves the earlier one in place.
    m_Downloader = RequirePackage(FindPackage(name), name)
                       .CreateResourceDownloader(m_DownloadingMaxNum, m_FailedTryAgain, DefaultTimeoutSeconds);
    return m_Downloader;
}

std::shared_ptr<assetpkg::ClearCacheFilesOperation>
ResourceModule::ClearUnusedCacheFilesAsync(std::string_view customPackageName) {
    const std::string name = PackageNameOr(customPackageName);
    return RequirePackage(FindPackage(name), name).ClearUnusedCacheFilesAsync();
}

bool ResourceModule::ClearSandbox(std::string_view customPackageName) {
    const std::string name = PackageNameOr(customPackageName);
    // A missing package throws rather than answering false, so false is left to mean that the
    // removal itself failed.
    return RequirePackage(FindPackage(name), name).ClearSandbox();
}

// ---- locations
// ------------------------------------------------------------------------------------------------------------

namespace {
// Location queries throw without a manager, whereas loads log and return. A "not found", false or
// empty list therefore comes from the manager and cannot be mistaken for a call made before Start.
IResourceManager& RequireManager(IResourceManager* manager) {
    if (manager == nullptr) throw VovavAzuravException(kComponentInvalid);
    return *manager;
}
} // namespace

HasAssetResult ResourceModule::HasAsset(std::string_view location, std::string_view packageName) {
    // The package name is passed on as given, even when empty; PackageNameOr is not applied on
    // this route, so the manager is the one to resolve it. The other queries do the same.
    return RequireManager(m_ResourceManager).HasAsset(location, packageName);
}

bool ResourceModule::CheckLocationValid(std::string_view location, std::string_view packageName) {
    return RequireManager(m_ResourceManager).CheckLocationValid(location, packageName);
}

std::vector<assetpkg::AssetInfo> ResourceModule::GetAssetInfos(std::string_view resTag, std::string_view packageName) {
    return RequireManager(m_ResourceManager).GetAssetInfos(resTag, packageName);
}

std::vector<assetpkg::AssetInfo> ResourceModule::GetAssetInfos(const std::vector<std::string>& tags,
                                                               std::string_view packageName) {
    return RequireManager(m_ResourceManager).GetAssetInfos(tags, packageName);
}

assetpkg::AssetInfo ResourceModule::GetAssetInfo(std::string_view location, std::string_view packageName) {
    return RequireManager(m_ResourceManager).GetAssetInfo(location, packageName);
}

// ---- loads
// -------------------------------------------------------------------------------------------------------------------

bool ResourceModule::CheckLocation(std::string_view location) const {
    if (location.empty()) {
        Log::Error(kAssetNameInvalid);
        return false;
    }
    if (m_ResourceManager == nullptr) {
        Log::Error(kComponentInvalid);
        return false;
    }
    return true;
}

void ResourceModule::LoadAssetAsync(std::string_view location, const engine::Type* assetType,
                                    LoadAssetCallbacks loadAssetCallbacks, std::any userData,
                                    std::string_view packageName) {
    // Priority 0 is the default; the overload with a priority does the checking and the
    // forwarding.
    LoadAssetAsync(location, assetType, 0, std::move(loadAssetCallbacks), std::move(userData), packageName);
}

void ResourceModule::LoadAssetAsync(std::string_view location, const engine::Type* assetType, int priority,
                                    LoadAssetCallbacks loadAssetCallbacks, std::any userData,
                                    std::string_view packageName) {
    // A rejected request returns before the callbacks are handed over, so none of them is called,
    // not even one for failure. A caller that waits for a callback has to check its location
    // beforehand.
    if (!CheckLocation(location)) return;
    m_ResourceManager->LoadAssetAsync(location, assetType, priority, std::move(loadAssetCallbacks), std::move(userData),
                                      packageName);
}

engine::GameObject* ResourceModule::LoadGameObject(std::string_view location, std::string_view packageName,
                                                   engine::Transform* parent) {
    if (!CheckLocation(location)) return nullptr;
    return m_ResourceManager->LoadGameObject(location, packageName, parent);
}

// The location, token and package name are values, not views, so they stay alive in the coroutine
// frame while the load is suspended.
tasks::Task<engine::GameObject*> ResourceModule::LoadGameObjectAsync(std::string location,
                                                                     tasks::CancellationToken cancellationToken,
                                                                     std::string packageName,
                                                                     engine::Transform* parent) {
    if (!CheckLocation(location)) co_return nullptr;
    auto load = m_ResourceManager->LoadGameObjectAsync(std::move(location), std::move(cancellationToken),
                                                       std::move(packageName), parent);
    co_return co_await std::move(load);
}

void ResourceModule::LoadRawFileAsync(std::string_view location, LoadRawFileCallback callback,
                                      std::string_view packageName) {
    // As with LoadAssetAsync, the callback is not called when the location is rejected.
    if (!CheckLocation(location)) return;
    m_ResourceManager->LoadRawFileAsync(location, std::move(callback), {}, packageName);
}

// Shared body of LoadAssetAsyncHandle and LoadAssetGetOperation. It asks the package itself, so
// the manager's pool does not take part and the handle goes straight to the caller.
std::shared_ptr<assetpkg::AssetHandle> ResourceModule::LoadHandle(std::string_view location, const engine::Type* type,
                                                                  std::string_view packageName, bool sync) {
    // This check also demands a manager, although the rest of the method does not use one, so
    // handles too are available only after Start.
    if (!CheckLocation(location)) return nullptr;
    // Stays null when the package system is not initialised, which RequirePackage below reports in
    // the same way as an unknown package. An empty name takes the package system's own default
    // package here instead of a lookup by m_PackageName.
    assetpkg::Package* package = nullptr;
    if (assetpkg::PackageSystem::IsInitialized()) {
        package = packageName.empty() ? assetpkg::PackageSystem::DefaultPackage()
                                      : assetpkg::PackageSystem::TryGetPackage(packageName);
    }
    // Used only for the exception text; the lookup above has already been made.
    const std::string name = packageName.empty() ? m_PackageName : std::string(packageName);
    assetpkg::Package& target = RequirePackage(package, name);
    // Both branches return the same handle type, so only `sync` decides how the asset is loaded.
    // The asynchronous load is queued with priority 0.
    return sync ? target.LoadAssetSync(location, type) : target.LoadAssetAsync(location, type, 0);
}

// ---- release and unload
// -----------------------------------------------------------------------------------------------------

void ResourceModule::UnloadAsset(engine::Object* asset) {
    // Before Start the call is ignored without a log, unlike the loads.
    if (asset == nullptr || m_ResourceManager == nullptr) return;
    m_ResourceManager->UnloadAsset(asset);
}

void ResourceModule::ForceUnloadAllAssets() {
    if (m_ResourceManager != nullptr) m_ResourceManager->ForceUnloadAllAssets();
}

// Only records the request; Update does the work. Passing false does not cancel a collection that
// an earlier call asked for: a call with true followed by one with false still collects after the
// unload.
void ResourceModule::ForceUnloadUnusedAssets(bool performGCCollect) {
    m_ForceUnloadUnusedAssets = true;
    if (performGCCollect) m_PerformGCCollect = true;
}

void ResourceModule::UnloadUnusedAssets(bool performGCCollect) {
    // Repeated calls before the unload starts merge into one. This flag alone waits for the
    // minimum interval, but a forced request or the maximum interval can start the unload sooner
    // and clears it as well.
    m_PreorderUnloadUnusedAssets = true;
    if (performGCCollect) m_PerformGCCollect = true;
}

} // namespace VovavAzurav
