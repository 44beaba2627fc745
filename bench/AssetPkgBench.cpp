// The package downloader against curl's own parallel download (one curl multi handle, the same number of
// transfers at once) of the same files from the same loopback server, and the bundle XOR stream against
// memcpy. Each pair runs in the same iteration; the "ratio" counter is baseline time / our time (1 = as fast).
//
// Sections: [loopback server] [content] [downloader vs curl multi] [XOR stream vs memcpy]
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "packages/assetpkg/AssetPkg.h"
#include "packages/assetpkg/detail/XorFileStream.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One download pass moves 200 * 64 KiB + 20 * 4 MiB = 12.5 + 80 = 92.5 MiB.
constexpr int kSmallFiles = 200;
constexpr std::size_t kSmallBytes = 64 * 1024;
constexpr int kLargeFiles = 20;
constexpr std::size_t kLargeBytes = 4 * 1024 * 1024;
// Used for both the curl baseline and the package downloader; the ratio is fair only while they
// share it.
constexpr int kParallel = 10;
constexpr std::size_t kXorBytes = 64 * 1024 * 1024;
// Both chunk sizes must divide kXorBytes evenly, because the read loops handle whole chunks only:
// 64 MiB is 1024 chunks of 64 KiB or 65536 chunks of 1 KiB.
constexpr std::size_t kEngineReadChunk = 64 * 1024; // what the engine's whole-bundle read asks for at a time
constexpr std::size_t kStreamReadChunk = 1024;      // the read buffer of the system's bundle stream
constexpr std::uint8_t kKey = 0x5C;
constexpr const char* kPackage = "BenchPackage";
constexpr const char* kVersion = "1";

// ---- [SECTION] loopback server -------------------------------------------------------------------------------

// HTTP/1.1 with keep-alive on 127.0.0.1, a thread per connection, bodies from memory.
class LoopServer {
public:
    explicit LoopServer(std::map<std::string, std::string> files) : m_files(std::move(files)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, so the system picks a free one; getsockname below finds out which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 128);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, when the socket and port are ready and every member is constructed.
        m_accept = std::thread([this] { Accept(); });
    }
    // Shuts down from the outside in. Closing the listening socket ends the accept loop, and
    // joining that thread means no connection can be added any more. Shutting down the connections
    // then wakes the threads blocked in recv, so that they can be joined.
    ~LoopServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_accept.join();
        {
            std::lock_guard lock(m_mutex);
            for (int s : m_sockets)
                ::shutdown(s, SHUT_RDWR);
        }
        // Needs no lock: the accept thread, the only one that adds to this list, has already
        // ended.
        for (auto& t : m_threads)
            t.join();
    }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    void Accept() {
        while (!m_stop) {
            const int s = ::accept(m_listen, nullptr, nullptr);
            if (s < 0) return;
            // Head and body go out in separate sends. Without this option the second could be held
            // back until the first is acknowledged, which would distort the timings.
            int one = 1;
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // The destructor walks the socket list under the same mutex.
            std::lock_guard lock(m_mutex);
            m_sockets.push_back(s);
            m_threads.emplace_back([this, s] { Serve(s); });
        }
    }
    // Answers requests on one connection until the peer closes or a send fails. Bytes received
    // past the current request stay in `in` for the next round, so a request may arrive in pieces
    // or together with another.
    void Serve(int s) {
        std::string in;
        char buffer[8192];
        while (true) {
            const std::size_t end = in.find("\r\n\r\n");
            if (end == std::string::npos) {
                const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                in.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // Cuts the path out of the request line without its leading slash. In "GET /file3?v=1
            // HTTP/1.1" the spaces are at 3 and 14, so 9 characters from index 5 give "file3?v=1",
            // and cutting at '?' leaves "file3". Without a query, find returns npos and the whole
            // path is kept.
            const std::size_t p1 = in.find(' ');
            const std::size_t p2 = in.find(' ', p1 + 1);
            std::string path = in.substr(p1 + 2, p2 - p1 - 2);
            path = path.substr(0, path.find('?'));
            // Drops the head and its blank line only, which assumes requests without a body.
            in.erase(0, end + 4);
            auto it = m_files.find(path);
            const std::string* body = it == m_files.end() ? nullptr : &it->second;
            // The length is sent even for the empty 404 reply, since on a kept-alive connection it
            // is what tells the client where the reply ends.
            std::string head = body ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body->size()) + "\r\n\r\n"
                                    : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            if (!SendAll(s, head.data(), head.size())) break;
            if (body && !SendAll(s, body->data(), body->size())) break;
        }
        ::close(s);
    }
    // send may take only part of the data, so it repeats with the rest. MSG_NOSIGNAL turns a
    // closed peer into an error return instead of a signal that would end the process.
    static bool SendAll(int s, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(s, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Filled before the accept thread starts and only read afterwards, so connection threads
    // search it without a lock.
    std::map<std::string, std::string> m_files;
    int m_listen = -1;
    int m_port = 0;
    // Atomic because the destructor sets it while the accept thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_accept;
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
};

// ---- [SECTION] content --------------------------------------------------------------------------------------

struct Content {
    // The process id keeps benchmark runs at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("assetpkg-bench-" + std::to_string(::getpid()));
    std::vector<std::string> names;
    std::unique_ptr<LoopServer> server;

    Content() {
        // A fixed seed gives the same file contents in every run.
        std::mt19937_64 random(42);
        assetpkg::PackageBuilder builder(kPackage, kVersion);
        for (int i = 0; i < kSmallFiles + kLargeFiles; ++i) {
            // The first kSmallFiles are small, the rest large. Both sizes are multiples of 8, so
            // the loop below fills every byte.
            std::string bytes(i < kSmallFiles ? kSmallBytes : kLargeBytes, '\0');
            for (std::size_t j = 0; j + 8 <= bytes.size(); j += 8) {
                const std::uint64_t v = random();
                std::memcpy(bytes.data() + j, &v, 8);
            }
            builder.AddBundle(assetpkg::BuildBundle{
                "file" + std::to_string(i),
                assetpkg::BundleKind::Raw,
                {assetpkg::BuildAsset{"Assets/f" + std::to_string(i), "", "", std::move(bytes), {}}},
                {}});
        }
        const auto result = builder.Build(root / "content");
        // The built files are read back into memory, keyed by bare file name, so the server does
        // no disk reads while transfers are timed.
        std::map<std::string, std::string> files;
        for (const auto& path : result.Files) {
            std::ifstream in(path, std::ios::binary);
            files[path.filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        // Only bundle files are listed for the baseline; other files of the build are served but
        // not part of its download.
        for (const auto& b : result.Manifest.Bundles)
            names.push_back(b.FileName);
        server = std::make_unique<LoopServer>(std::move(files));
    }
    ~Content() {
        server.reset();
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on first use and kept until the process exits.
Content& Shared() {
    static Content content;
    return content;
}

// ---- [SECTION] downloader vs curl multi ---------------------------------------------------------------------

struct BaselineTransfer {
    int fd = -1;
    // curl aborts a transfer when the returned count differs from what it passed in. A failed
    // write's -1 becomes a huge size_t, so it is noticed like a short write.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        const auto* t = static_cast<BaselineTransfer*>(user);
        return static_cast<size_t>(::write(t->fd, data, size * count));
    }
};

// curl's own parallel download: one multi handle, kParallel transfers at once, each body into its file.
double CurlMultiSeconds(const Content& content, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The clock starts after the folder has been emptied, so the clean-up is not charged to curl.
    const auto start = Clock::now();
    CURLM* multi = curl_multi_init();
    std::deque<std::string> queue(content.names.begin(), content.names.end());
    // curl keeps a pointer to each entry as its write data. A map does not move its entries when
    // others are added or erased; a vector would break those pointers.
    std::map<CURL*, BaselineTransfer> running;
    const std::string root = content.server->Root();
    // Starts the transfer of the next name; the queue must not be empty.
    const auto add = [&] {
        const std::string name = queue.front();
        queue.pop_front();
        CURL* easy = curl_easy_init();
        BaselineTransfer& t = running[easy];
        t.fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        curl_easy_setopt(easy, CURLOPT_URL, (root + "/" + name).c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &BaselineTransfer::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
        curl_multi_add_handle(multi, easy);
    };
    // Fills the slots once. After that, each finished transfer starts the next one, so at most
    // kParallel run at a time.
    while (!queue.empty() && static_cast<int>(running.size()) < kParallel)
        add();
    while (!running.empty()) {
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The handle is copied out first because the message is no longer valid once the
            // handle is removed. It must leave the multi handle before it is cleaned up.
            CURL* easy = msg->easy_handle;
            ::close(running[easy].fd);
            running.erase(easy);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            if (!queue.empty()) add();
        }
        // Sleeps until a socket is ready or 100 ms pass, instead of spinning. Skipped when nothing
        // is left to wait for.
        if (!running.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames back to back, as fast as the loop can go; the yield stands in for the program's frame pacing so
// that the loop does not take the CPU from the transfers it waits for.
void RunFramesUntil(const engine::AsyncOperation& op) {
    // The operation is waited for by running player frames on this thread; blocking here instead
    // would stop those frames.
    while (!op.isDone()) {
        engine::Player::Instance().Frame();
        std::this_thread::yield();
    }
}

void DownloaderVsCurlMulti(benchmark::State& state) {
    Content& content = Shared();
    engine::Debug::SetSinkQuiet(true);
    engine::Player::Reset();
    engine::Player::Instance().clock().SetRealTime();
    assetpkg::PackageSystem::Initialize();
    auto* package = assetpkg::PackageSystem::CreatePackage(kPackage);
    assetpkg::InitializeParameters p;
    p.Mode = assetpkg::PlayMode::Host;
    p.ReadOnlyPath = (content.root / "readonly").string();
    p.ReadWritePath = (content.root / "sandbox").string();
    p.RemoteServices = std::make_unique<assetpkg::RootRemoteServices>(content.server->Root(), "");
    p.ManifestPublicKeyHex = std::string();
    auto init = package->InitializeAsync(std::move(p));
    RunFramesUntil(*init);
    // Follows initialization, which sets the package's server and folders; the version must match
    // the one the content was built with.
    auto manifest = package->UpdatePackageManifestAsync(kVersion);
    RunFramesUntil(*manifest);
    if (manifest->Status() != assetpkg::OperationStatus::Succeeded) {
        state.SkipWithError(manifest->Error().c_str());
        return;
    }
    double ours = 0, curl = 0;
    for (auto _ : state) {
        // Clearing the cache makes every iteration download all files again. This and the curl run
        // stay outside the reported time; each side is also timed by its own clock for the ratio.
        state.PauseTiming();
        auto clear = package->ClearAllCacheFilesAsync();
        RunFramesUntil(*clear);
        curl += CurlMultiSeconds(content, content.root / "baseline");
        state.ResumeTiming();
        const auto start = Clock::now();
        // Creating the downloader counts as part of our time, as setting up the handles does for
        // curl.
        auto downloader = package->CreateResourceDownloader(kParallel, 0, 60);
        downloader->BeginDownload();
        RunFramesUntil(*downloader);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        if (downloader->Status() != assetpkg::OperationStatus::Succeeded) {
            state.SkipWithError(downloader->Error().c_str());
            break;
        }
    }
    // The sums become seconds per iteration. For the ratio, 0.5 s for curl against 0.4 s for ours
    // gives 1.25, so above 1 means the downloader was faster.
    state.counters["curl_multi_s"] = benchmark::Counter(curl / state.iterations());
    state.counters["downloader_s"] = benchmark::Counter(ours / state.iterations());
    state.counters["ratio"] = benchmark::Counter(ours > 0 ? curl / ours : 0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            (kSmallFiles * kSmallBytes + kLargeFiles * kLargeBytes));
    assetpkg::PackageSystem::Destroy();
    engine::Player::Reset();
}
// Wall-clock time is needed because work on other threads and waiting do not show in this thread's
// CPU time.
BENCHMARK(DownloaderVsCurlMulti)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- [SECTION] XOR stream vs memcpy -------------------------------------------------------------------------

struct XorData {
    fs::path file = fs::temp_directory_path() / ("assetpkg-bench-xor-" + std::to_string(::getpid()));
    std::vector<char> plain = std::vector<char>(kXorBytes);
    // Zero-filled on construction, so its memory has been written once before any timing starts.
    std::vector<char> out = std::vector<char>(kXorBytes);
    XorData() {
        std::mt19937 random(7);
        for (auto& c : plain)
            c = static_cast<char>(random());
        // Applying the same XOR twice restores the input, so reading this file through the stream
        // yields `plain` again.
        std::vector<char> scrambled = plain;
        assetpkg::detail::XorInPlace(scrambled.data(), scrambled.size(), kKey);
        // The temporary stream closes at the end of the statement, which flushes the file before
        // anyone opens it.
        std::ofstream(file, std::ios::binary).write(scrambled.data(), static_cast<std::streamsize>(scrambled.size()));
    }
    ~XorData() {
        std::error_code ec;
        fs::remove(file, ec);
    }
};

XorData& Xor() {
    static XorData data;
    return data;
}

double MemcpySeconds(XorData& d) {
    const auto start = Clock::now();
    std::memcpy(d.out.data(), d.plain.data(), kXorBytes);
    // These two calls keep the compiler from dropping a copy whose result it sees no use for.
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The bundle stream as the engine reads it: the file through the XOR stream, chunk by chunk.
double XorStreamSeconds(XorData& d, std::size_t chunk) {
    // Opening the file is included in the measured time.
    const auto start = Clock::now();
    auto stream = assetpkg::XorBundleReadService::OpenStream(d.file, kKey);
    std::size_t done = 0;
    // Each read asks for a full chunk, and the last one ends exactly at the end of `out`. A short
    // or failed read ends the loop.
    while (done < kXorBytes && stream->read(d.out.data() + done, static_cast<std::streamsize>(chunk)))
        done += chunk;
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The in-memory read loop of the same shape (copy a chunk, XOR it in place), without the file system.
double XorLoopSeconds(XorData& d, std::size_t chunk) {
    // Prepared before the clock starts. The loop then XORs only the copy in `out`, leaving this
    // input unchanged.
    std::vector<char> scrambled(d.plain);
    assetpkg::detail::XorInPlace(scrambled.data(), scrambled.size(), kKey);
    const auto start = Clock::now();
    for (std::size_t at = 0; at < kXorBytes; at += chunk) {
        std::memcpy(d.out.data() + at, scrambled.data() + at, chunk);
        assetpkg::XorBytesInPlace(d.out.data() + at, chunk, kKey);
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times memcpy and `measure` back to back in each iteration, so a change in machine load tends to
// hit both. The benchmark's argument is the chunk size in bytes.
template <class F> void XorVsMemcpy(benchmark::State& state, F measure) {
    XorData& d = Xor();
    double ours = 0, base = 0;
    for (auto _ : state) {
        base += MemcpySeconds(d);
        const double t = measure(d, static_cast<std::size_t>(state.range(0)));
        ours += t;
        // Reports only the measured read, leaving memcpy out; this takes effect through
        // UseManualTime at registration.
        state.SetIterationTime(t);
    }
    if (d.out != d.plain) state.SkipWithError("decoded bytes differ");
    state.counters["memcpy_ms"] = benchmark::Counter(1000 * base / state.iterations());
    state.counters["xor_ms"] = benchmark::Counter(1000 * ours / state.iterations());
    state.counters["ratio"] = benchmark::Counter(ours > 0 ? base / ours : 0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kXorBytes));
}

void XorStreamVsMemcpy(benchmark::State& state) { XorVsMemcpy(state, XorStreamSeconds); }
void XorReadLoopVsMemcpy(benchmark::State& state) { XorVsMemcpy(state, XorLoopSeconds); }
BENCHMARK(XorStreamVsMemcpy)
    ->Arg(kEngineReadChunk)
    ->Arg(kStreamReadChunk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Same chunk sizes as the stream benchmark, so the gap between the two shows what the file and
// stream layers add.
BENCHMARK(XorReadLoopVsMemcpy)
    ->Arg(kEngineReadChunk)
    ->Arg(kStreamReadChunk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
