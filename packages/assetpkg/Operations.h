#pragma once
// The package's asynchronous operations. Each is an engine::AsyncOperation, so a task awaits it
// (`co_await tasks::WaitForOperation(op)` or `co_await op`), and it completes on the main thread inside the
// package system's frame work. Status() tells success; Error() (the same text as error()) why it failed.
// Operations are shared: the package keeps a running one alive until it completes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Object.h"
#include "engine/scene/Scene.h"
#include "packages/assetpkg/Types.h"

namespace assetpkg {

class Package;
namespace detail {
class DownloadBatch;
class PackageState;
} // namespace detail

// Base of every operation.
class OperationBase : public engine::AsyncOperation {
public:
    virtual ~OperationBase() = default;
    OperationStatus Status() const { return m_status; }
    const std::string& Error() const { return error(); }
    float Progress() const { return progress(); }
    bool IsDone() const { return isDone(); }

    // ---- package-internal ----
    void SetProcessing() { m_status = OperationStatus::Processing; }
    void Succeed();                 // status Succeeded, then completes
    void FailWith(std::string why); // status Failed with the text, then completes; no-op once done

private:
    OperationStatus m_status = OperationStatus::None;
};

// Package initialisation: the active manifest (if any) is read and the cache verified.
class InitializeOperation final : public OperationBase {
public:
    // The version of the active manifest after initialisation; empty when the package has none yet.
    const std::string& PackageVersion() const { return m_version; }
    void SetPackageVersion(std::string v) { m_version = std::move(v); } // package-internal

private:
    std::string m_version;
};

// The request of the newest package version from the remote host.
class UpdatePackageVersionOperation final : public OperationBase {
public:
    // The remote version (a checked plain name) once succeeded; empty otherwise.
    const std::string& PackageVersion() const { return m_version; }
    void SetPackageVersion(std::string v) { m_version = std::move(v); } // package-internal

private:
    std::string m_version;
};

// Fetching (or finding cached), verifying and activating the manifest of one version.
class UpdatePackageManifestOperation final : public OperationBase {
public:
    // Writes the activated version as the package's saved version, so the next initialisation starts from
    // this manifest. False before success or when the file cannot be written (logged). Safe to repeat.
    bool SavePackageVersion();

    // ---- package-internal ----
    void Bind(std::weak_ptr<detail::PackageState> package, std::string version) {
        m_package = std::move(package);
        m_version = std::move(version);
    }

private:
    std::weak_ptr<detail::PackageState> m_package;
    std::string m_version;
};

// Fetching the files of the active manifest that are neither built-in nor cached. Created idle by
// Package::CreateResourceDownloader; BeginDownload starts it. Each file is fetched into a staging file,
// its size and SHA-256 checked against the manifest, then renamed into the cache. A failed attempt is tried
// again (FailedTryAgain times) alternating the main and the fallback URL; a transfer that receives nothing
// for the time-out counts as failed. At the first file that fails for good the error callback is called
// once (file name, reason), every other transfer is cancelled, and the operation fails.
class ResourceDownloaderOperation final : public OperationBase,
                                          public std::enable_shared_from_this<ResourceDownloaderOperation> {
public:
    using ErrorCallback = std::function<void(const std::string& fileName, const std::string& error)>;
    // (total file count, files done, total bytes, bytes done) after each change, on the main thread.
    using ProgressCallback =
        std::function<void(int totalCount, int currentCount, std::int64_t totalBytes, std::int64_t currentBytes)>;
    using OverCallback = std::function<void(bool succeeded)>;
    // Once per file, at the first frame that sees its transfer under way (a file that is cancelled before it
    // starts gets none).
    using StartFileCallback = std::function<void(const std::string& fileName, std::int64_t sizeBytes)>;

    int TotalDownloadCount() const { return static_cast<int>(m_files.size()); }
    std::int64_t TotalDownloadBytes() const { return m_totalBytes; }
    int CurrentDownloadCount() const { return m_doneCount; }
    std::int64_t CurrentDownloadBytes() const { return m_doneBytes; }
    // The file that failed for good; empty otherwise.
    const std::string& FailedFileName() const { return m_failedFile; }
    // File names to fetch, in manifest order.
    const std::vector<std::string>& FileNames() const { return m_files; }

    // Set before or during the download; null clears.
    void SetErrorCallback(ErrorCallback cb) { m_onError = std::move(cb); }
    void SetProgressCallback(ProgressCallback cb) { m_onProgress = std::move(cb); }
    void SetOverCallback(OverCallback cb) { m_onOver = std::move(cb); }
    void SetStartFileCallback(StartFileCallback cb) { m_onStartFile = std::move(cb); }

    // Starts the transfers; with nothing to fetch it succeeds at the next frame work. Once only (later calls
    // do nothing). Needs the package still initialised.
    void BeginDownload();
    // Stops every transfer and fails the operation with "Download cancelled" (no error callback).
    void CancelDownload();

    // How the downloader works (set by Package::CreateResourceDownloader).
    struct Settings {
        int maxParallel = 10;     // transfers at once, at least 1
        int failedTryAgain = 3;   // further attempts per file after the first, at least 0
        double stallSeconds = 60; // a transfer that receives nothing this long (real time) fails its attempt
    };
    const Settings& settings() const { return m_settings; }

    // ---- package-internal ----
    ResourceDownloaderOperation(std::weak_ptr<detail::PackageState> package, std::vector<std::string> files,
                                std::int64_t totalBytes, Settings settings);
    ~ResourceDownloaderOperation() override;

private:
    friend class Package;
    friend class detail::DownloadBatch;
    friend class detail::PackageState;
    void Tick();    // frame work
    void Abandon(); // the package is going away: stop the transfers without calling back
    void ReportProgress();

    std::weak_ptr<detail::PackageState> m_package;
    std::vector<std::string> m_files;
    std::int64_t m_totalBytes;
    Settings m_settings;
    int m_doneCount = 0;
    std::int64_t m_doneBytes = 0;
    std::string m_failedFile;
    bool m_begun = false;
    ErrorCallback m_onError;
    ProgressCallback m_onProgress;
    OverCallback m_onOver;
    StartFileCallback m_onStartFile;
    std::unique_ptr<detail::DownloadBatch> m_batch;
};

// Removing cached files (unused ones, or all of them).
class ClearCacheFilesOperation final : public OperationBase {
public:
    // How many files were deleted once done.
    int DeletedCount() const { return m_deleted; }
    void SetDeletedCount(int n) { m_deleted = n; } // package-internal

private:
    int m_deleted = 0;
};

// Fetching (or finding in the built-in folder or cache) one Code-kind bundle of the active manifest,
// checking its size and SHA-256 against the manifest, and loading it plain (no reading service).
class CodeBundleOperation final : public OperationBase {
public:
    // The loaded bundle once succeeded: it belongs to the engine's list of bundles and to the caller, who
    // unloads it (AssetBundle::Unload(true)) when done. Null otherwise.
    engine::AssetBundle* Bundle() const { return m_bundle.Get(); }
    // The manifest's file name of the bundle.
    const std::string& BundleName() const { return m_bundleName; }

    // ---- package-internal ----
    explicit CodeBundleOperation(std::string bundleName) : m_bundleName(std::move(bundleName)) {}
    void SetBundle(engine::AssetBundle* bundle) { m_bundle = bundle; }

private:
    std::string m_bundleName;
    engine::Ref<engine::AssetBundle> m_bundle;
};

// The unload of a scene loaded through a scene handle.
class UnloadSceneOperation final : public OperationBase {};

} // namespace assetpkg
