/*
 * Runs a multi-file download from the package's frame work and settles how operations end.
 * BeginDownload turns the file names into jobs, submits them as a group to the shared transfer
 * pool and registers a DownloaderJob with the package. Each Step of that job calls
 * DownloadBatch::Tick, which polls the transfers, runs the callbacks and ends the operation.
 * Callbacks may cancel in the middle of a Tick, so the done state is tested again after the start
 * and progress callbacks. The first outcome stands: Succeed and FailWith do nothing on a finished
 * operation.
 */
#include "packages/assetpkg/Operations.h"

#include <filesystem>
#include <map>

#include "engine/app/Clock.h"
#include "packages/assetpkg/PackageSystem.h"
#include "packages/assetpkg/detail/PackageState.h"
#include "packages/assetpkg/detail/TransferPool.h"

namespace assetpkg {

namespace fs = std::filesystem;

// ---- OperationBase --------------------------------------------------------------------------------------------

void OperationBase::Succeed() {
    if (isDone()) return;
    // The status is set before Complete, so code that runs from there already sees the final
    // result.
    m_status = OperationStatus::Succeeded;
    Complete();
}

void OperationBase::FailWith(std::string why) {
    if (isDone()) return;
    m_status = OperationStatus::Failed;
    // An empty reason becomes "failed", so the error text is not blank.
    Fail(why.empty() ? std::string("failed") : std::move(why));
}

// ---- UpdatePackageManifestOperation ---------------------------------------------------------------------------

bool UpdatePackageManifestOperation::SavePackageVersion() {
    // The version can be saved only after a successful update and while the package still exists;
    // otherwise nothing is written.
    if (Status() != OperationStatus::Succeeded) return false;
    auto state = m_package.lock();
    if (!state) return false;
    return state->SaveVersion(m_version);
}

// ---- ResourceDownloaderOperation ------------------------------------------------------------------------------

namespace detail {

// What a begun download remembers between ticks. Entry i of `counted` and `started` belongs to
// group->jobs[i]. The records are copies, so replacing the package's manifest does not alter them
// during the download.
class DownloadBatch {
public:
    std::shared_ptr<FileGroup> group;
    std::map<std::string, BundleRecord, std::less<>> records;
    // The job's success has been passed to NoteDownloaded.
    std::vector<bool> counted;
    std::vector<bool> started; // the start callback ran for the job
    // No real total is -1, so the first comparison in Tick differs and progress is reported even
    // at 0 bytes.
    std::int64_t reportedBytes = -1;
    int reportedCount = -1;

    static void Tick(ResourceDownloaderOperation& op);
    static void Cancel(ResourceDownloaderOperation& op);
};

namespace {

// Runs a downloader in its package's frame work.
class DownloaderJob final : public Job {
public:
    // The shared pointer keeps the operation alive while its job exists, even if the caller drops
    // its own handle.
    explicit DownloaderJob(std::shared_ptr<ResourceDownloaderOperation> op) : m_op(std::move(op)) {}
    bool Step() override {
        DownloadBatch::Tick(*m_op);
        return m_op->IsDone();
    }
    void Abort(const std::string& why) override {
        DownloadBatch::Cancel(*m_op);
        m_op->FailWith(why);
    }
    OperationBase* Operation() override { return m_op.get(); }

private:
    std::shared_ptr<ResourceDownloaderOperation> m_op;
};

} // namespace
} // namespace detail

ResourceDownloaderOperation::ResourceDownloaderOperation(std::weak_ptr<detail::PackageState> package,
                                                         std::vector<std::string> files, std::int64_t totalBytes,
                                                         Settings settings)
    : m_package(std::move(package)), m_files(std::move(files)), m_totalBytes(totalBytes), m_settings(settings) {
    // Both limits are clamped here because later code relies on them: -1 retries would give 1 + -1
    // = 0 attempts per file.
    if (m_settings.maxParallel < 1) m_settings.maxParallel = 1;
    if (m_settings.failedTryAgain < 0) m_settings.failedTryAgain = 0;
}

ResourceDownloaderOperation::~ResourceDownloaderOperation() {
    // Both tests are needed: m_batch is null until BeginDownload, and its group stays null if
    // BeginDownload stops at an unlisted file.
    if (m_batch && m_batch->group) detail::TransferPool::Instance().Cancel(*m_batch->group);
}

void ResourceDownloaderOperation::BeginDownload() {
    // A second call does nothing, nor does a call after CancelDownload has already ended the
    // operation.
    if (m_begun || IsDone()) return;
    m_begun = true;
    SetProcessing();
    auto state = m_package.lock();
    if (!state || state->initStatus != OperationStatus::Succeeded || !state->manifest) {
        FailWith("The package is not initialised");
        if (m_onOver) m_onOver(false);
        return;
    }
    m_batch = std::make_unique<detail::DownloadBatch>();
    auto group = std::make_shared<detail::FileGroup>();
    group->maxParallel = m_settings.maxParallel;
    group->stallSeconds = m_settings.stallSeconds;
    std::error_code ec;
    fs::create_directories(state->StagingFolder(), ec);
    fs::create_directories(state->CacheFolder(), ec);
    for (const auto& file : m_files) {
        const BundleRecord* record = state->manifest->FindBundle(file);
        // The file list was fixed at construction and the manifest may have changed since. Nothing
        // has been submitted yet, so there are no transfers to cancel.
        if (record == nullptr) {
            FailWith("The file " + file + " is no longer in the manifest");
            if (m_onOver) m_onOver(false);
            return;
        }
        m_batch->records.emplace(file, *record);
        auto job = std::make_shared<detail::FileJob>();
        job->fileName = file;
        job->urls = state->RemoteUrls(file);
        // The first try comes on top of the retries: failedTryAgain 3 allows 4 attempts.
        job->maxAttempts = 1 + m_settings.failedTryAgain;
        job->expectedSize = record->Size;
        job->expectedSha256 = record->Sha256;
        job->stagingFolder = state->StagingFolder();
        job->cacheFolder = state->CacheFolder();
        group->jobs.push_back(std::move(job));
    }
    m_batch->counted.assign(group->jobs.size(), false);
    m_batch->started.assign(group->jobs.size(), false);
    // Must be set before the job is registered, because Tick dereferences the group without a
    // test.
    m_batch->group = group;
    detail::TransferPool::Instance().Submit(group);
    // shared_from_this requires that the operation is owned by a shared_ptr; otherwise it throws.
    state->AddJob(std::make_unique<detail::DownloaderJob>(shared_from_this()));
}

void ResourceDownloaderOperation::CancelDownload() {
    if (IsDone()) return;
    detail::DownloadBatch::Cancel(*this);
    // The operation is finished before the callback runs, so a nested CancelDownload from there
    // returns at once.
    FailWith("Download cancelled");
    if (m_onOver) m_onOver(false);
}

// The callbacks are cleared first, so the owner's four download callbacks are not run for a
// package that is gone.
void ResourceDownloaderOperation::Abandon() {
    m_onError = nullptr;
    m_onProgress = nullptr;
    m_onOver = nullptr;
    m_onStartFile = nullptr;
    detail::DownloadBatch::Cancel(*this);
    FailWith("The package was destroyed");
}

void ResourceDownloaderOperation::Tick() { detail::DownloadBatch::Tick(*this); }

void ResourceDownloaderOperation::ReportProgress() {
    if (m_onProgress) m_onProgress(TotalDownloadCount(), m_doneCount, m_totalBytes, m_doneBytes);
}

namespace detail {

void DownloadBatch::Cancel(ResourceDownloaderOperation& op) {
    if (op.m_batch && op.m_batch->group) TransferPool::Instance().Cancel(*op.m_batch->group);
}

void DownloadBatch::Tick(ResourceDownloaderOperation& op) {
    if (op.IsDone() || !op.m_batch) return;
    auto state = op.m_package.lock();
    if (!state) {
        op.Abandon();
        return;
    }
    DownloadBatch& batch = *op.m_batch;
    FileGroup& group = *batch.group;
    const double now = engine::Time::realtimeSinceStartup();
    int doneCount = 0;
    std::int64_t doneBytes = 0;
    bool wake = false;
    for (std::size_t i = 0; i < group.jobs.size(); ++i) {
        FileJob& job = *group.jobs[i];
        // Read once, so that all tests in this round agree even if the transfer moves on
        // meanwhile.
        const FileJobState s = job.State();
        // A job may go from Pending to Succeeded between two ticks; testing for "no longer
        // pending" still gives it its start callback, once.
        if (s != FileJobState::Pending && s != FileJobState::Cancelled && !batch.started[i]) {
            batch.started[i] = true;
            if (op.m_onStartFile) op.m_onStartFile(job.fileName, static_cast<std::int64_t>(job.expectedSize));
            if (op.IsDone()) return; // a callback may cancel
        }
        if (s == FileJobState::Succeeded) {
            // A finished job is seen as Succeeded on every later tick, so the flag keeps
            // NoteDownloaded to one call per file.
            if (!batch.counted[i]) {
                state->NoteDownloaded(batch.records.at(job.fileName));
                batch.counted[i] = true;
            }
            ++doneCount;
            doneBytes += static_cast<std::int64_t>(job.expectedSize);
            continue;
        }
        if (s != FileJobState::Running) continue;
        const int attempt = job.attempt.load();
        const std::uint64_t received = job.received.load();
        doneBytes += static_cast<std::int64_t>(received);
        // Stall watch: a new attempt or any new byte restarts the clock. With stallSeconds 30 and
        // the last change seen at 100, a tick at 130 or later marks the attempt as stalled.
        if (attempt != job.watchAttempt || received != job.watchBytes) {
            job.watchAttempt = attempt;
            job.watchBytes = received;
            job.watchSince = now;
        } else if (now - job.watchSince >= op.m_settings.stallSeconds && job.stallAttempt.load() != attempt) {
            // Storing the attempt number instead of a flag limits the mark to this attempt; a
            // retry has another number and is watched afresh.
            job.stallAttempt.store(attempt);
            wake = true;
        }
    }
    if (wake) TransferPool::Instance().Wake();
    // 50 of 200 bytes give 0.25. When the total is 0 bytes the share of finished files is used,
    // and an empty list counts as 1.
    op.SetProgress(op.m_totalBytes > 0
                       ? static_cast<float>(static_cast<double>(doneBytes) / op.m_totalBytes)
                       : (op.m_files.empty() ? 1.0f : static_cast<float>(doneCount) / op.m_files.size()));
    // Stored before ReportProgress, which passes these members to the callback.
    op.m_doneCount = doneCount;
    op.m_doneBytes = doneBytes;
    if (doneBytes != batch.reportedBytes || doneCount != batch.reportedCount) {
        batch.reportedBytes = doneBytes;
        batch.reportedCount = doneCount;
        op.ReportProgress();
        if (op.IsDone()) return; // a callback may cancel
    }

    if (group.failed.load()) {
        std::shared_ptr<FileJob> failed;
        {
            // The pointer is copied under the lock, and the lock is released before any callback
            // runs.
            std::lock_guard lock(group.mutex);
            failed = group.failedJob;
        }
        // The failed job's fields are final once its state says so.
        if (failed && failed->State() == FileJobState::Failed) {
            op.m_failedFile = failed->fileName;
            const std::string why = failed->error;
            PackageSystem::Error("Failed to download " + failed->fileName + ": " + why);
            // Copies are taken because FailWith completes the operation, and code reacting to that
            // could replace or clear the members.
            auto onError = op.m_onError;
            auto onOver = op.m_onOver;
            op.FailWith("Failed to download file " + failed->fileName + ": " + why);
            if (onError) onError(failed->fileName, why);
            if (onOver) onOver(false);
        }
        // If the job's state is not Failed yet, the operation stays open and a later tick looks
        // again.
        return;
    }
    // An empty file list matches at once, 0 == 0, and succeeds on its first tick.
    if (doneCount == static_cast<int>(group.jobs.size())) {
        op.Succeed();
        if (op.m_onOver) op.m_onOver(true);
    }
}

} // namespace detail

} // namespace assetpkg
