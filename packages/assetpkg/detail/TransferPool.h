#pragma once
// File transfers for the downloader: a few threads, each with its own libcurl multi handle, fetch the files
// of a group into staging files, hash them while they arrive, check size and digest, and rename them into
// the cache. The main thread submits groups, watches progress, asks stalled attempts to stop and reads the
// outcome. A file's attempts alternate its URLs; the first file of a group that fails for good cancels the
// rest of the group.

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace assetpkg::detail {

enum class FileJobState : int { Pending = 0, Running = 1, Succeeded = 2, Failed = 3, Cancelled = 4 };

struct FileJob {
    // ---- set before submission, read-only afterwards ----
    std::string fileName;
    std::vector<std::string> urls; // attempt i uses urls[i % size]
    int maxAttempts = 1;
    std::uint64_t expectedSize = 0;
    std::string expectedSha256;
    std::filesystem::path stagingFolder, cacheFolder;

    // ---- shared ----
    std::atomic<int> state{static_cast<int>(FileJobState::Pending)};
    std::atomic<std::uint64_t> received{0}; // bytes of the running attempt
    std::atomic<int> attempt{0};            // the running attempt, 1-based; 0 before the first
    std::atomic<int> stallAttempt{0};       // set by the main thread: stop this attempt as stalled

    // ---- written by the worker before `state` becomes final; read by the main thread after ----
    std::string error;                    // why the last attempt failed
    std::vector<std::string> attemptUrls; // URL of every attempt, in order

    // ---- main thread only ----
    std::uint64_t watchBytes = 0;
    int watchAttempt = 0;
    double watchSince = 0;

    FileJobState State() const { return static_cast<FileJobState>(state.load(std::memory_order_acquire)); }
    std::filesystem::path CachePath() const { return cacheFolder / fileName; }
};

struct FileGroup {
    int maxParallel = 1;
    double stallSeconds = 60;                   // for the stall message
    std::vector<std::shared_ptr<FileJob>> jobs; // all jobs, in order

    // ---- worker side, under `mutex` ----
    std::mutex mutex;
    std::deque<std::shared_ptr<FileJob>> pending;
    int active = 0;
    std::shared_ptr<FileJob> failedJob; // the first file that failed for good

    std::atomic<bool> failed{false};    // a file failed for good: the rest is being cancelled
    std::atomic<bool> cancelled{false}; // the owner cancelled
    std::atomic<int> running{0};        // transfers of this group inside a worker right now
    std::atomic<int> finished{0};       // jobs in a final state
};

class TransferPool {
public:
    static constexpr int kThreadCount = 4; // hashing and file writes are spread over these

    static TransferPool& Instance();
    // Queues every job of the group (they must be Pending).
    void Submit(std::shared_ptr<FileGroup> group);
    // Stops the group's transfers; its pending and running jobs end Cancelled (staging files deleted).
    void Cancel(FileGroup& group);
    // Wakes the threads so that they see flags set by the main thread (stall requests).
    void Wake();
    // Threads currently working on a transfer (tests).
    int RunningTransferCount() const;

    ~TransferPool();

private:
    TransferPool();
    void Prune(); // forgets groups whose jobs are all final
    struct Worker;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<bool> m_stopping{false}; // set while the workers are being torn down
    std::mutex m_mutex;                  // guards m_groups
    std::vector<std::shared_ptr<FileGroup>> m_groups;
    friend struct Worker;
};

} // namespace assetpkg::detail
