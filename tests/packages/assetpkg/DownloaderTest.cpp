// The downloader against content servers on 127.0.0.1: parallel transfers, retries alternating hosts, the
// stall time-out, bad files, the first final failure, and a process killed in the middle of a download.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "AssetPkgFixture.h"
#include "packages/assetpkg/detail/TransferPool.h"

// POSIX leaves this declaration to the program; the kill test copies the environment from it for
// its child.
extern char** environ;

namespace {

using namespace assetpkg_test;
using assetpkg::OperationStatus;

// The parent sets these two variables and the child test reads them, which is how the sandbox
// folder and the server address cross the process boundary.
constexpr const char* kChildSandboxVariable = "ASSETPKG_TEST_CHILD_READWRITE";
constexpr const char* kChildServerVariable = "ASSETPKG_TEST_CHILD_SERVER";
// The server pauses after 64 KiB of a 1 MiB file, so the killed child leaves a clearly partial
// file behind.
constexpr std::size_t kBigFileBytes = 1 << 20;
constexpr long kHoldAfterBytes = 64 * 1024;

// Adds the start-up shared by the tests here and two views of the disk: Staging, where files lie
// while they are being transferred, and the cache, where they may appear only after passing their
// checks.
class DownloaderTest : public AssetPkgFixture {
protected:
    // Content 1.0 built, served by `main` (and `fallback`), package initialised and on 1.0.
    void Prepare(ContentServer& main, const std::string& fallbackRoot = "") {
        InitAndUpdate(HostParameters(main.Root(), fallbackRoot), "1.0");
    }
    // The error code keeps a missing Staging folder from throwing; the list is then simply empty.
    std::vector<std::string> StagingFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(package->SandboxRoot() / "Staging", ec))
            out.push_back(e.path().filename().string());
        return out;
    }
    // Tells only that a file of that name exists; a test that cares about the contents must hash
    // them itself.
    bool InCache(const std::string& name) const { return fs::exists(package->CacheRoot() / name); }
    // The path must be in the built manifest, as the look-up result is dereferenced at once.
    static std::string BundleOf_(const std::string& path, const assetpkg::BuildResult& built) {
        return *built.Manifest.BundleOfAssetPath(path);
    }
};

TEST_F(DownloaderTest, FetchesEveryMissingFileInParallelIntoTheCacheWithProgress) {
    const auto built = Build("1.0");
    ContentServer server({ContentFolder("1.0")});
    // The delay keeps answers open long enough to overlap; without it the concurrency check below
    // could see one transfer at a time.
    server.delayMs = 40;
    server.Start();
    Prepare(server);

    // Four transfers at once, no retries, and a stall time-out of 60 seconds.
    auto downloader = package->CreateResourceDownloader(4, 0, 60);
    ASSERT_EQ(downloader->TotalDownloadCount(), static_cast<int>(built.Manifest.Bundles.size()));
    std::int64_t expectedBytes = 0;
    for (const auto& b : built.Manifest.Bundles)
        expectedBytes += static_cast<std::int64_t>(b.Size);
    EXPECT_EQ(downloader->TotalDownloadBytes(), expectedBytes);
    std::vector<std::pair<int, std::int64_t>> progress;
    int errors = 0;
    // Stays empty until the callback runs, so a callback that was not called differs from one that
    // reported false.
    std::optional<bool> over;
    downloader->SetProgressCallback([&](int total, int count, std::int64_t totalBytes, std::int64_t bytes) {
        EXPECT_EQ(total, downloader->TotalDownloadCount());
        EXPECT_EQ(totalBytes, expectedBytes);
        progress.emplace_back(count, bytes);
    });
    downloader->SetErrorCallback([&](const std::string&, const std::string&) { ++errors; });
    downloader->SetOverCallback([&](bool ok) { over = ok; });
    std::set<std::string> started;
    // The insertion reports false for a name already in the set, so a file started twice fails
    // here.
    downloader->SetStartFileCallback(
        [&](const std::string& file, std::int64_t) { EXPECT_TRUE(started.insert(file).second); });
    downloader->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*downloader));
    ASSERT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(over, true);
    EXPECT_EQ(started.size(), built.Manifest.Bundles.size());
    EXPECT_EQ(errors, 0);
    EXPECT_GE(server.MaxConcurrent(), 2) << "transfers overlap";
    ASSERT_FALSE(progress.empty());
    // The last report must carry the full file count and the full byte count, not a value from
    // just before the end.
    EXPECT_EQ(progress.back(), std::make_pair(downloader->TotalDownloadCount(), expectedBytes));
    // Equal neighbours are allowed: two reports may carry the same byte count.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].second, progress[i].second) << "progress never goes back";
    for (const auto& b : built.Manifest.Bundles) {
        EXPECT_TRUE(InCache(b.FileName)) << b.FileName;
        EXPECT_EQ(assetpkg::Sha256HexOfFile(package->CacheRoot() / b.FileName), b.Sha256);
    }
    // A finished file leaves Staging on its way into the cache, so a successful run has nothing to
    // clean up.
    EXPECT_TRUE(StagingFiles().empty());
    EXPECT_EQ(package->CreateResourceDownloader()->TotalDownloadCount(), 0) << "nothing left to fetch";
}

TEST_F(DownloaderTest, RetriesAlternateTheMainAndTheFallbackHost) {
    const auto built = Build("1.0");
    const std::string target = BundleOf_("Assets/Text/hello.txt", built);
    ContentServer main({ContentFolder("1.0")});
    ContentServer fallback({ContentFolder("1.0")});
    // The two hosts fail with different status codes, so the final error text shows which of them
    // answered last.
    main.SetAnswer(target, HttpAnswer{500, "main down"});
    fallback.SetAnswer(target, HttpAnswer{503, "fallback down"});
    main.Start();
    fallback.Start();
    Prepare(main, fallback.Root());

    // One first try plus three retries go main, fallback, main, fallback: two hits on each host,
    // and the 503 comes last.
    auto downloader = package->CreateResourceDownloader(2, 3, 60); // four attempts
    std::vector<std::string> errors;
    downloader->SetErrorCallback(
        [&](const std::string& file, const std::string& why) { errors.push_back(file + "|" + why); });
    downloader->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*downloader));
    EXPECT_EQ(downloader->Status(), OperationStatus::Failed);
    // Attempts that are still to be retried stay silent; only the final failure reaches the
    // callback.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, target.size()), target);
    EXPECT_NE(errors[0].find("HTTP status 503"), std::string::npos)
        << errors[0] << " (the fourth try goes to the fallback)";
    EXPECT_EQ(main.Hits(target), 2);
    EXPECT_EQ(fallback.Hits(target), 2);
    EXPECT_EQ(downloader->FailedFileName(), target);
    EXPECT_FALSE(InCache(target));

    // Once the fault is gone, a new downloader (the retry button) succeeds.
    main.Set(target, ReadFile(ContentFolder("1.0") / target));
    // With no retries and the fallback still answering 503, success also shows that the first
    // attempt goes to the main host.
    auto retry = package->CreateResourceDownloader(2, 0, 60);
    retry->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*retry));
    EXPECT_EQ(retry->Status(), OperationStatus::Succeeded) << retry->Error();
    EXPECT_TRUE(InCache(target));
}

TEST_F(DownloaderTest, AStalledTransferFailsItsAttemptOnTheFrameClockAndTheFallbackServesIt) {
    const auto built = Build("1.0");
    const std::string target = BundleOf_("Assets/Config/settings.json", built);
    ContentServer main({ContentFolder("1.0")});
    ContentServer fallback({ContentFolder("1.0")});
    HttpAnswer stall{200, ReadFile(ContentFolder("1.0") / target)};
    // The server sends three bytes of the right body and then goes quiet, so the connection is
    // alive but makes no progress.
    stall.holdAfterBytes = 3;
    main.SetAnswer(target, stall);
    main.Start();
    fallback.Start();
    Prepare(main, fallback.Root());
    main.server.Hold();

    // Ten slots let the other files finish beside the stalled one, and the single retry goes to
    // the fallback.
    auto downloader = package->CreateResourceDownloader(10, 1, 10); // stall time-out 10 s
    downloader->BeginDownload();
    const int others = downloader->TotalDownloadCount() - 1;
    // Waits until the stalled transfer is the only one left. Moving the clock earlier could time
    // out healthy transfers too.
    ASSERT_TRUE(RunUntil([&] { return main.server.HeldCount() > 0 && downloader->CurrentDownloadCount() == others; }));
    // Eight seconds stay below the limit of ten; the three added next make eleven and pass it. The
    // time-out follows the frame clock, so the test need not wait in real time.
    AdvanceClock(8);
    EXPECT_EQ(fallback.Hits(target), 0) << "no retry before the stall time-out";
    AdvanceClock(3);
    ASSERT_TRUE(RunUntilDone(*downloader));
    EXPECT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(fallback.Hits(target), 1);
    EXPECT_TRUE(InCache(target));
    main.server.Release();
}

TEST_F(DownloaderTest, TruncatedOversizedOrFlippedFilesNeverReachTheCache) {
    const auto built = Build("1.0");
    const std::string target = BundleOf_("Assets/UI/Panel.prefab", built);
    const std::string good = ReadFile(ContentFolder("1.0") / target);
    std::string flipped = good;
    // One changed bit leaves the size as it was, so only the hash can reveal it.
    flipped[flipped.size() / 2] ^= 0x01;
    struct Case {
        const char* what;
        std::string body;
        const char* reason;
    };
    // For a good file of n bytes the bodies have n-1, n, n+1 and 0 bytes. Short bodies fail on
    // size, the equal one on its hash, and the long one for exceeding the manifest's size.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 1), "size mismatch"},
        {"one byte flipped", flipped, "SHA-256 mismatch"},
        {"longer than the manifest says", good + "x", "larger than the manifest"},
        {"empty", "", "size mismatch"},
    };
    ContentServer server({ContentFolder("1.0")});
    server.Start();
    Prepare(server);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Set(target, c.body);
        auto downloader = package->CreateResourceDownloader(1, 0, 60);
        std::string error;
        downloader->SetErrorCallback([&](const std::string&, const std::string& why) { error = why; });
        downloader->BeginDownload();
        ASSERT_TRUE(RunUntilDone(*downloader));
        EXPECT_EQ(downloader->Status(), OperationStatus::Failed);
        // The reason is searched for inside the message, so the wording around it may change but
        // these phrases may not.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(InCache(target));
        // The deletion may come some frames after the downloader reports failure, so it is waited
        // for rather than checked at once.
        EXPECT_TRUE(RunUntil([&] { return StagingFiles().empty(); })) << "the staging file is deleted";
        // A synchronous load does not download, so it can succeed only if the bad file was kept
        // somewhere usable.
        auto load = package->LoadAssetSync("Panel");
        EXPECT_EQ(load->Status(), OperationStatus::Failed) << "nothing unverified is ever used";
    }
    // The same package then accepts the good body, so the four refusals left nothing behind that
    // blocks a later download.
    server.Set(target, good);
    auto fixed = package->CreateResourceDownloader(1, 0, 60);
    fixed->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*fixed));
    EXPECT_EQ(fixed->Status(), OperationStatus::Succeeded) << fixed->Error();
    EXPECT_EQ(package->LoadAssetSync("Panel")->Status(), OperationStatus::Succeeded);
}

TEST_F(DownloaderTest, TheFirstFinalFailureIsReportedOnceAndCancelsTheRest) {
    const auto built = Build("1.0");
    const std::string bad = BundleOf_("Assets/Text/hello.txt", built);
    ContentServer server({ContentFolder("1.0")});
    server.SetAnswer(bad, HttpAnswer{404, "Not Found"});
    // The other files send one byte and wait, so they are unfinished when the 404 arrives and have
    // to be cancelled.
    for (const auto& b : built.Manifest.Bundles) {
        if (b.FileName == bad) continue;
        HttpAnswer held{200, ReadFile(ContentFolder("1.0") / b.FileName)};
        held.holdAfterBytes = 1;
        server.SetAnswer(b.FileName, held);
    }
    server.Start();
    Prepare(server);
    server.server.Hold();

    // With no retries the 404 is final on its first attempt, and ten slots let held transfers run
    // beside it.
    auto downloader = package->CreateResourceDownloader(10, 0, 60);
    int errorCalls = 0, overCalls = 0;
    downloader->SetErrorCallback([&](const std::string& file, const std::string&) {
        ++errorCalls;
        EXPECT_EQ(file, bad);
    });
    downloader->SetOverCallback([&](bool ok) {
        ++overCalls;
        EXPECT_FALSE(ok);
    });
    downloader->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*downloader));
    EXPECT_EQ(downloader->Status(), OperationStatus::Failed);
    EXPECT_NE(downloader->Error().find("Failed to download file " + bad), std::string::npos) << downloader->Error();
    // The pool is shared by the whole process, so its count covers transfers of other downloaders
    // too. It is polled because cancelled transfers may end after the downloader is already done.
    ASSERT_TRUE(RunUntil([] { return assetpkg::detail::TransferPool::Instance().RunningTransferCount() == 0; }))
        << "the other transfers are cancelled";
    server.server.Release();
    // Once the held answers are released, these frames give late data a chance to raise a second
    // callback or store a file. The counts and the empty cache show that neither happens.
    RunFrames(30);
    EXPECT_EQ(errorCalls, 1);
    EXPECT_EQ(overCalls, 1);
    for (const auto& b : built.Manifest.Bundles)
        EXPECT_FALSE(InCache(b.FileName)) << b.FileName << " was cancelled, not stored";
    EXPECT_TRUE(StagingFiles().empty());
}

// Run only as the child of KilledMidDownloadRecoversOnTheNextStart: downloads until killed.
TEST(DownloaderChild, DISABLED_DownloadsUntilKilled) {
    const char* readWrite = std::getenv(kChildSandboxVariable);
    const char* root = std::getenv(kChildServerVariable);
    // Started without its parent, this test stops here, before it touches a sandbox.
    ASSERT_TRUE(readWrite && root);
    // The child has no fixture, so it sets up the engine, the package system and the package
    // itself, on the parent's read-write folder.
    engine::Player::Reset();
    assetpkg::PackageSystem::Initialize();
    auto* package = assetpkg::PackageSystem::CreatePackage(kPackage);
    assetpkg::InitializeParameters p;
    p.Mode = assetpkg::PlayMode::Host;
    p.ReadOnlyPath = std::string(readWrite) + "/none";
    p.ReadWritePath = readWrite;
    p.RemoteServices = std::make_unique<assetpkg::RootRemoteServices>(root, "");
    p.ManifestPublicKeyHex = std::string();
    auto init = package->InitializeAsync(std::move(p));
    std::shared_ptr<assetpkg::UpdatePackageManifestOperation> manifest;
    std::shared_ptr<assetpkg::ResourceDownloaderOperation> downloader;
    // Each turn runs one frame and starts the next stage once the previous one is done:
    // initialise, update the manifest, download. The null checks keep a stage from being started
    // twice.
    WaitFor([&] {
        engine::Player::Instance().RunFrames(1);
        if (init->IsDone() && !manifest) manifest = package->UpdatePackageManifestAsync("1.0");
        if (manifest && manifest->IsDone() && !downloader) {
            // The hour-long stall limit keeps the held transfer from timing out before the parent
            // kills the process.
            downloader = package->CreateResourceDownloader(1, 0, 3600);
            downloader->BeginDownload();
        }
        return false; // the parent ends this process
    });
}

TEST_F(DownloaderTest, KilledMidDownloadRecoversOnTheNextStart) {
    assetpkg::PackageBuilder builder(kPackage, "1.0");
    // The pattern repeats every 251 bytes, so it does not line up with power-of-two blocks: byte
    // 256 holds 5, not 0. A block lost, repeated or moved would show in the final comparison.
    std::string big(kBigFileBytes, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    assetpkg::BuildBundle raw{
        "big", assetpkg::BundleKind::Raw, {assetpkg::BuildAsset{"Assets/big.bin", "", "engine.Binary", big, {}}}, {}};
    builder.AddBundle(std::move(raw));
    const auto built = builder.Build(ContentFolder("1.0"));
    // The build holds one bundle, so the first entry is the big file.
    const std::string file = built.Manifest.Bundles[0].FileName;
    ContentServer server({ContentFolder("1.0")});
    HttpAnswer held{200, big};
    held.holdAfterBytes = kHoldAfterBytes;
    server.SetAnswer(file, held);
    server.Start();
    // Must be on before the child starts, or the whole file could arrive before the kill.
    server.server.Hold();

    // The child process runs this binary's child test against the same sandbox.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    // Both options are needed: the filter selects the child test, but a DISABLED_ test runs only
    // with the second one.
    const std::string filter = "--gtest_filter=DownloaderChild.DISABLED_DownloadsUntilKilled";
    const std::string also = "--gtest_also_run_disabled_tests";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kChildSandboxVariable) + "=" + ReadWrite().string());
    env.push_back(std::string(kChildServerVariable) + "=" + server.Root());
    std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()),
                            const_cast<char*>(also.c_str()), nullptr};
    // These pointers lead into the strings of env, so they are taken after the last addition;
    // growing env later could move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Sends the child's output to /dev/null so that its test report does not mix with the
    // parent's. The actions are needed only until the spawn call returns.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.c_str(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawn returns the error number itself, and zero means the child was created.
    ASSERT_EQ(spawned, 0);

    const fs::path staging = ReadWrite() / "AssetPackages" / kPackage / "Staging";
    // The child may not have created the folder yet; the error code then gives an empty listing
    // and the wait goes on. A file of 65536 bytes shows that the part sent before the pause is on
    // disk.
    const bool partial = WaitFor([&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(staging, ec)) {
            if (fs::file_size(e.path(), ec) >= static_cast<std::uintmax_t>(kHoldAfterBytes)) return true;
        }
        return false;
    });
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Asserted only after the kill and the wait, so that giving up here does not leave a child
    // process running.
    ASSERT_TRUE(partial) << "the child never got half way";
    server.server.Release();
    EXPECT_FALSE(fs::exists(ReadWrite() / "AssetPackages" / kPackage / "CacheFiles" / file));

    // The next start: the leftover is swept, the file is fetched again and checked.
    server.SetAnswer(file, HttpAnswer{200, big});
    auto p = HostParameters(server.Root(), "", std::string());
    InitAndUpdate(std::move(p), "1.0");
    std::error_code ec;
    // is_empty gives false on an error, so the Staging folder must still exist as well as hold
    // nothing.
    EXPECT_TRUE(fs::is_empty(staging, ec)) << "leftover staging files are deleted at initialisation";
    auto downloader = package->CreateResourceDownloader(1, 0, 60);
    // The partial file does not count as fetched, so the one bundle is still listed.
    ASSERT_EQ(downloader->TotalDownloadCount(), 1);
    downloader->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*downloader));
    ASSERT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    auto rawHandle = package->LoadRawFileSync("Assets/big.bin");
    ASSERT_EQ(rawHandle->Status(), OperationStatus::Succeeded) << rawHandle->Error();
    // Comparing the full 1 MiB shows that nothing of the interrupted transfer was mixed into the
    // new file.
    EXPECT_EQ(rawHandle->GetRawFileData(), big);
}

} // namespace
