#pragma once
// The inner state of a Package, shared with its handles (which hold it weakly) and its running jobs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Object.h"
#include "packages/assetpkg/Handles.h"
#include "packages/assetpkg/Hooks.h"
#include "packages/assetpkg/Manifest.h"
#include "packages/assetpkg/Operations.h"
#include "packages/assetpkg/Package.h"

namespace assetpkg::detail {

// A unit of frame work. Step returns true once the job is finished (it is then dropped).
class Job {
public:
    virtual ~Job() = default;
    virtual bool Step() = 0;
    // Called instead of further steps when the package goes away or unloads everything.
    virtual void Abort(const std::string& why) = 0;
    // The operation the job completes (failed when a step throws).
    virtual OperationBase* Operation() = 0;
    std::uint32_t priority = 0;
    bool wantsMore = false; // set by Step: more work could be done in this frame's slice
};

struct CacheEntry {
    std::uint64_t size = 0;
    bool checked = false; // verified at the package's level (or by a download) against the active manifest
};

struct LoadedBundle {
    engine::Ref<engine::AssetBundle> bundle;
    int references = 0; // valid handles holding this bundle
};

class PackageState : public std::enable_shared_from_this<PackageState> {
public:
    explicit PackageState(std::string packageName) : name(std::move(packageName)) {}

    std::string name;
    PlayMode mode = PlayMode::Host;
    VerifyLevel verifyLevel = VerifyLevel::Middle;
    std::filesystem::path buildinFolder; // <readOnly>/Bundles/<package>
    std::filesystem::path sandbox;       // <readWrite>/AssetPackages/<package>
    std::filesystem::path simulateFolder;
    std::unique_ptr<IBundleReadService> reader;
    std::unique_ptr<IBuildinQueryServices> buildinQuery;
    std::unique_ptr<IRemoteServices> remote;
    std::string publicKeyHex;

    OperationStatus initStatus = OperationStatus::None;
    std::shared_ptr<InitializeOperation> initOperation;
    std::optional<PackageManifest> manifest;
    std::map<std::string, CacheEntry, std::less<>> cache; // file name -> what the cache folder holds
    std::map<std::string, LoadedBundle, std::less<>> loaded;
    unsigned generation = 1; // bumped by ForceUnloadAllAssets: older handles are invalid
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<std::unique_ptr<Job>> newJobs; // added during a tick, joined after it
    bool ticking = false;
    std::optional<std::string> pendingAbort; // AbortAll asked for during a tick: done when the tick ends

    // ---- folders ----
    std::filesystem::path CacheFolder() const;
    std::filesystem::path StagingFolder() const;
    std::filesystem::path ManifestFolder() const;

    // ---- jobs ----
    void AddJob(std::unique_ptr<Job> job);
    void Tick();
    void AbortAll(const std::string& why);

    // ---- manifests ----
    // Null when the signature holds (or the check is off); else why not.
    std::optional<std::string> CheckSignature(const std::string& manifestBytes, const std::optional<std::string>& sig,
                                              const std::string& what) const;
    // Reads, checks and parses a manifest pair from a folder; none with `error` set on any failure.
    std::optional<PackageManifest> ReadManifestFrom(const std::filesystem::path& folder, const std::string& version,
                                                    std::string& error) const;
    void Activate(PackageManifest m);
    bool SaveVersion(const std::string& version);

    // ---- files ----
    // Where a record's file can be read now without downloading; none when it must be fetched.
    std::optional<std::filesystem::path> LocalPath(const BundleRecord& record);
    // The cache check of one record at the package's level; deletes a bad file.
    bool CheckCached(const BundleRecord& record);
    bool CheckFile(const std::filesystem::path& path, const BundleRecord& record, VerifyLevel level) const;
    void ForgetCached(const std::string& fileName, bool deleteFile);
    void NoteDownloaded(const BundleRecord& record);
    bool IsBuiltIn(const BundleRecord& record) const;
    std::vector<std::string> RemoteUrls(const std::string& fileName) const;

    // ---- bundles ----
    // The bundle loaded (or loads it now); null with `error` set on failure.
    engine::AssetBundle* LoadBundle(const BundleRecord& record, std::string& error);
    void AddReferences(const std::vector<std::string>& bundleNames);
    void DropReferences(const std::vector<std::string>& bundleNames);

    // ---- records ----
    AssetInfo MakeInfo(std::string_view location) const;
    std::vector<std::string> BundlesFor(const AssetInfo& info) const; // with dependencies
    bool NeedsDownload(const AssetInfo& info);

    // A downloader of these records (files that are not local).
    std::shared_ptr<ResourceDownloaderOperation> MakeDownloader(const std::vector<const BundleRecord*>& records,
                                                                ResourceDownloaderOperation::Settings settings,
                                                                Package* owner);
    Package* owner = nullptr;
    std::vector<std::weak_ptr<ResourceDownloaderOperation>> downloaders;
};

} // namespace assetpkg::detail
