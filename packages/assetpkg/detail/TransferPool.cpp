/*
 * Runs file downloads on a fixed set of threads, each looping over its own curl multi handle: take
 * queued jobs, act on stop flags, let curl move data, settle finished transfers, then sleep until
 * woken. A job passes from its group's pending queue through Start and OnBody to Finish, which
 * accepts the file or hands over to EndAttempt for another try or a final state. A job stays on
 * the thread that took it, retries included. Queues are guarded by the group's mutex and the group
 * list by the pool's; the two are not held together.
 */
#include "packages/assetpkg/detail/TransferPool.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <stop_token>
#include <thread>

#include "packages/assetpkg/Crypto.h"

namespace assetpkg::detail {

namespace fs = std::filesystem;

namespace {

constexpr long kPollMilliseconds = 50;           // longest worker sleep when nothing wakes it
constexpr long kReceiveBufferBytes = 256 * 1024; // curl's receive buffer per transfer
constexpr long kVerifyHostStrict = 2;
constexpr const char* kAllowedProtocols = "http,https";

std::atomic<std::uint64_t> g_stagingCounter{0};

// Process id plus a process-wide counter give each attempt its own name, such as
// "a.bundle.4321-7.part", so attempts at the same file do not collide and the O_EXCL open in Start
// can succeed.
fs::path StagingPath(const FileJob& job) {
    return job.stagingFolder /
           (job.fileName + "." + std::to_string(::getpid()) + "-" + std::to_string(++g_stagingCounter) + ".part");
}

std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

} // namespace

// Only the worker's own thread uses `active` and runs transfers on `multi`, so neither has a lock.
// Other threads may wake the handle, request a stop or read `count`, which is atomic for that
// reason.
struct TransferPool::Worker {
    // Describes one attempt, not one job: a retry gets a new record with a fresh file, hash and
    // byte count. Curl holds raw pointers to the record and its errorBuffer, so it lives on the
    // heap and must outlast its easy handle.
    struct Active {
        std::shared_ptr<FileGroup> group;
        std::shared_ptr<FileJob> job;
        CURL* easy = nullptr;
        int fd = -1;
        fs::path staging;
        Sha256 sha;
        std::uint64_t received = 0;
        std::string writeError; // set by the write callback when it refuses data
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    TransferPool* pool;
    CURLM* multi;
    std::map<CURL*, std::unique_ptr<Active>> active;
    std::atomic<int> count{0};
    std::jthread thread;

    explicit Worker(TransferPool* owner) : pool(owner), multi(curl_multi_init()) {
        // Started in the constructor body, after the other members are initialised, because Run
        // uses them at once.
        thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    ~Worker() {
        thread.request_stop();
        // Cuts short a sleep in curl_multi_poll. The join must come before the cleanup, since Run
        // still removes its remaining handles from `multi` on the way out.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            int changes = TakeWork();
            CheckFlags();
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The result is passed by value because curl's message is no longer valid once
                // Finish removes the handle.
                Finish(msg->easy_handle, msg->data.result);
                ++changes;
            }
            // After a transfer ended or began, look for more work at once rather than sleeping in the poll.
            if (changes == 0) curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
        // With cancel set there is no retry, so each call shrinks the map by one and the loop
        // ends.
        while (!active.empty())
            EndAttempt(active.begin()->first, "cancelled", /*cancel=*/true);
    }

    int CountOf(const FileGroup& group) const {
        int n = 0;
        for (const auto& [easy, a] : active)
            n += a->group.get() == &group ? 1 : 0;
        return n;
    }

    // Starts what this thread may take on; returns how many transfers it started.
    int TakeWork() {
        int started = 0;
        std::vector<std::shared_ptr<FileGroup>> groups;
        {
            std::lock_guard lock(pool->m_mutex);
            // Works on a copy so that m_mutex is free during the loop: a Start that fails can
            // reach Prune, which locks it. The copied pointers also keep the groups alive.
            groups = pool->m_groups;
        }
        for (auto& group : groups) {
            if (group->failed.load() || group->cancelled.load()) continue;
            // Rounds up the group's limit divided by the thread count. With maxParallel 6 and 4
            // threads this is (6 + 3) / 4 = 2 per thread; group->active below still holds the
            // total at 6 rather than 8.
            const int perThread = std::max(1, (group->maxParallel + kThreadCount - 1) / kThreadCount);
            int mine = CountOf(*group);
            while (mine < perThread) {
                std::shared_ptr<FileJob> job;
                {
                    std::lock_guard lock(group->mutex);
                    if (group->active >= group->maxParallel || group->pending.empty()) break;
                    job = std::move(group->pending.front());
                    group->pending.pop_front();
                    ++group->active;
                }
                ++group->running;
                ++mine;
                ++started;
                // Called without the group's lock, because an attempt that cannot begin may end in
                // FinishJob, which takes the same non-recursive mutex.
                Start(group, job);
            }
        }
        return started;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* a = static_cast<Active*>(user);
        const size_t n = size * count;
        // Refuses the block before writing it, so an endless answer cannot fill the disk. With 100
        // bytes expected and 90 received, a block of 20 is rejected whole.
        if (a->received + n > a->job->expectedSize) {
            a->writeError =
                "the answer is larger than the manifest's " + std::to_string(a->job->expectedSize) + " bytes";
            return CURL_WRITEFUNC_ERROR;
        }
        size_t done = 0;
        // A write may take fewer bytes than asked or be interrupted by a signal, so it repeats
        // until the block is stored.
        while (done < n) {
            const ssize_t w = ::write(a->fd, data + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                a->writeError = "the staging file cannot be written";
                return CURL_WRITEFUNC_ERROR;
            }
            done += static_cast<size_t>(w);
        }
        a->sha.Update(data, n);
        a->received += n;
        a->job->received.store(a->received, std::memory_order_relaxed);
        return n;
    }

    void Start(const std::shared_ptr<FileGroup>& group, const std::shared_ptr<FileJob>& job) {
        auto a = std::make_unique<Active>();
        a->group = group;
        a->job = job;
        const int attempt = job->attempt.load() + 1;
        // Attempts count from 1: with two URLs, attempts 1, 2 and 3 use entries 0, 1 and 0.
        const std::string url = job->urls.empty() ? std::string() : job->urls[(attempt - 1) % job->urls.size()];
        job->attemptUrls.push_back(url);
        job->received.store(0);
        job->attempt.store(attempt);
        job->state.store(static_cast<int>(FileJobState::Running), std::memory_order_release);
        a->staging = StagingPath(*job);
        a->fd = ::open(a->staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        a->easy = curl_easy_init();
        Active* raw = a.get();
        CURL* easy = a->easy;
        // Registered before the checks below because EndAttempt looks the record up here, under a
        // null key if curl gave no handle.
        active.emplace(easy, std::move(a));
        ++count;
        if (raw->fd < 0 || easy == nullptr || url.empty()) {
            EndAttempt(easy, url.empty() ? "no remote URL" : "the staging file cannot be created", false);
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // Makes an HTTP error status fail the transfer; otherwise the error page would be stored
        // as file data and show up as a size or hash mismatch.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, kVerifyHostStrict);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, raw->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, raw);
        curl_multi_add_handle(multi, easy);
    }

    void CheckFlags() {
        // Handles are collected first because EndAttempt erases from `active`, and may insert a
        // retry, which would upset the loop over it.
        std::vector<std::pair<CURL*, std::string>> stops;
        std::vector<CURL*> cancels;
        for (const auto& [easy, a] : active) {
            if (a->group->failed.load() || a->group->cancelled.load()) {
                cancels.push_back(easy);
            } else if (a->job->stallAttempt.load() == a->job->attempt.load()) {
                stops.emplace_back(easy, "no data received for " + FormatSeconds(a->group->stallSeconds) + " s");
            }
        }
        for (CURL* easy : cancels)
            EndAttempt(easy, "cancelled", true);
        for (auto& [easy, why] : stops)
            EndAttempt(easy, why, false);
    }

    void Finish(CURL* easy, CURLcode code) {
        Active& a = *active.at(easy);
        std::string error;
        if (code != CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // A refused block reaches this point as a general curl write error, so the reason
            // noted by OnBody takes precedence.
            if (!a.writeError.empty()) {
                error = a.writeError;
            } else if (code == CURLE_HTTP_RETURNED_ERROR) {
                error = "HTTP status " + std::to_string(status);
            } else {
                error = curl_easy_strerror(code);
                if (a.errorBuffer[0] != '\0') error += std::string(" (") + a.errorBuffer + ")";
            }
        } else if (a.received != a.job->expectedSize) {
            error = "size mismatch: " + std::to_string(a.received) + " bytes received, the manifest says " +
                    std::to_string(a.job->expectedSize);
        } else if (a.sha.FinishHex() != a.job->expectedSha256) {
            error = "SHA-256 mismatch";
        }
        if (error.empty()) {
            ::close(a.fd);
            // Keeps Release from closing the same number again, which another thread may have been
            // given by then.
            a.fd = -1;
            std::error_code ec;
            // Done only after size and hash match, so an incomplete download does not appear under
            // its cache name. A rename works only within one filesystem, so the staging and cache
            // folders must share one.
            fs::rename(a.staging, a.job->CachePath(), ec);
            if (ec) error = "the file cannot be moved into the cache (" + ec.message() + ")";
        }
        if (error.empty()) {
            Complete(easy, FileJobState::Succeeded, {});
            return;
        }
        EndAttempt(easy, error, false);
    }

    // Ends the running attempt with `error`: tries again, or ends the job (Failed or, with `cancel`, Cancelled).
    void EndAttempt(CURL* easy, const std::string& error, bool cancel) {
        auto it = active.find(easy);
        Active& a = *it->second;
        // Copies of the pointers, since Release destroys the record that holds them.
        const auto group = a.group;
        const auto job = a.job;
        const bool stopping = group->failed.load() || group->cancelled.load();
        // With maxAttempts 3, failures of attempts 1 and 2 start another and the third is final. A
        // group that has failed or been cancelled gets no retries.
        const bool retry = !cancel && !stopping && job->attempt.load() < job->maxAttempts;
        // Stays set if a later attempt succeeds, so the outcome must be read from `state`, not
        // from this text.
        job->error = error;
        Release(it);
        if (retry) {
            // Start counts the new attempt again. The job keeps its place in group->active and
            // group->running throughout, so no other job takes the slot between attempts.
            --count;
            Start(group, job);
            return;
        }
        FinishJob(group, job, cancel || stopping ? FileJobState::Cancelled : FileJobState::Failed);
        --count;
    }

    void Complete(CURL* easy, FileJobState state, const std::string&) {
        auto it = active.find(easy);
        const auto group = it->second->group;
        const auto job = it->second->job;
        Release(it);
        FinishJob(group, job, state);
        --count;
    }

    void Release(std::map<CURL*, std::unique_ptr<Active>>::iterator it) {
        Active& a = *it->second;
        if (a.easy != nullptr) {
            // The handle leaves `multi` and is freed before the record is erased, as curl still
            // points into that record.
            curl_multi_remove_handle(multi, a.easy);
            curl_easy_cleanup(a.easy);
        }
        if (a.fd >= 0) ::close(a.fd);
        std::error_code ec;
        fs::remove(a.staging, ec); // gone already after a successful rename
        active.erase(it);
    }

    // Gives a job its final state and frees its slot. The first failure in a group also empties
    // the queue, and those jobs are finished here because no worker will take them.
    void FinishJob(const std::shared_ptr<FileGroup>& group, const std::shared_ptr<FileJob>& job, FileJobState state) {
        std::vector<std::shared_ptr<FileJob>> dropped;
        bool firstFailure = false;
        {
            std::lock_guard lock(group->mutex);
            --group->active;
            // Tested and set under the lock, so if two threads fail together one job becomes
            // failedJob and the other ends as Cancelled.
            if (state == FileJobState::Failed && !group->failed.load()) {
                group->failed.store(true);
                group->failedJob = job;
                firstFailure = true;
            } else if (state == FileJobState::Failed) {
                state = FileJobState::Cancelled; // only the first failure is reported
            }
            if (group->failed.load() || group->cancelled.load()) {
                dropped.assign(group->pending.begin(), group->pending.end());
                group->pending.clear();
            }
        }
        for (auto& d : dropped) {
            d->error = "cancelled";
            d->state.store(static_cast<int>(FileJobState::Cancelled), std::memory_order_release);
            ++group->finished;
        }
        // The release store comes after `error` is written; a reader that sees the final state
        // through State() therefore sees the text too.
        job->state.store(static_cast<int>(state), std::memory_order_release);
        --group->running;
        ++group->finished;
        if (firstFailure) pool->Wake(); // the other threads cancel their transfers of this group
        pool->Prune();
    }
};

TransferPool& TransferPool::Instance() {
    static TransferPool pool;
    return pool;
}

TransferPool::TransferPool() {
    // Must precede the workers, whose constructors already create curl handles.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (int i = 0; i < kThreadCount; ++i)
        m_workers.push_back(std::make_unique<Worker>(this));
}

TransferPool::~TransferPool() {
    // Workers cancel their transfers on the way out; they must not wake or prune through a half-cleared list.
    m_stopping.store(true);
    // All threads are told to stop before the first is joined, so they wind down side by side
    // instead of one after another.
    for (auto& w : m_workers)
        w->thread.request_stop();
    for (auto& w : m_workers)
        curl_multi_wakeup(w->multi);
    m_workers.clear();
    curl_global_cleanup();
}

void TransferPool::Submit(std::shared_ptr<FileGroup> group) {
    {
        // The queue is filled before the group is listed, because workers may take from it as soon
        // as it is.
        std::lock_guard lock(group->mutex);
        for (auto& job : group->jobs)
            group->pending.push_back(job);
    }
    // An empty group has nothing to finish, so it is not listed.
    if (group->jobs.empty()) return;
    {
        std::lock_guard lock(m_mutex);
        m_groups.push_back(std::move(group));
    }
    Wake();
}

void TransferPool::Cancel(FileGroup& group) {
    std::vector<std::shared_ptr<FileJob>> dropped;
    {
        std::lock_guard lock(group.mutex);
        // Set under the same lock that empties the queue. A job is thus either still pending and
        // finished here, or already taken and finished by its worker, and is counted once.
        group.cancelled.store(true);
        dropped.assign(group.pending.begin(), group.pending.end());
        group.pending.clear();
    }
    for (auto& d : dropped) {
        d->error = "cancelled";
        d->state.store(static_cast<int>(FileJobState::Cancelled), std::memory_order_release);
        ++group.finished;
    }
    // Does not wait: running transfers stop when their threads next check the flags, and one that
    // completes before that still ends as Succeeded.
    Wake();
    Prune();
}

void TransferPool::Wake() {
    if (m_stopping.load()) return;
    for (auto& w : m_workers)
        curl_multi_wakeup(w->multi);
}

void TransferPool::Prune() {
    if (m_stopping.load()) return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_groups, [](const std::shared_ptr<FileGroup>& g) {
        // Dropped jobs count as finished too: in a group of 5 with 1 success, 1 failure and 3
        // dropped, the count reaches 5 and the group goes. Pointers held elsewhere keep it alive.
        return g->finished.load() >= static_cast<int>(g->jobs.size());
    });
}

int TransferPool::RunningTransferCount() const {
    int n = 0;
    // Adds up transfers, several of which may be on one thread. The counters are read one by one
    // without a lock, so the sum is a momentary figure.
    for (const auto& w : m_workers)
        n += w->count.load();
    return n;
}

} // namespace assetpkg::detail
