// The start-up chain against a content server that misbehaves: each fault must end in the dialog of the step
// it hits (exactly one), nothing unverified may be cached or run, and "重试" must succeed once the fault is
// gone. Then the faults that need a second start: a cached code bundle changed on disk, and a download cut
// off by the end of the process.

#include <algorithm>
#include <ostream>

#include "startup/procedures/ProcedureCreateDownloader.h"
#include "tests/startup/procedures/ChainFixture.h"

namespace chain_test {
namespace {

constexpr const char* kVersion = "1";
constexpr std::chrono::minutes kLongStall{10}; // a held answer outlasts every time-out; clearing ends it

class FaultTest;
using Step = std::function<void(FaultTest&, const assetpkg::BuildResult&)>;

struct FaultCase {
    const char* name;
    Step spoil; // before the chain starts
    Step mend;  // before "重试"
    std::string title;
    // The dialog's message for the published content (one of these when several files fail at once).
    std::function<std::vector<std::string>(const assetpkg::BuildResult&)> contents;
    std::vector<std::string> unusedStems = {}; // bundles that must not reach the cache while the fault lasts
    bool slowServer = false;                   // the fault is a time-out: frames step half a second
    bool needsSignatures = false;              // only a build that checks signatures can tell
    const char* why = nullptr;                 // part of the error logged for it, where the reason matters
};

// Cases print as their names.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

content_server::Fault Make(content_server::FaultKind kind, std::uint64_t bytes = 0, int status = 500) {
    content_server::Fault fault;
    fault.Kind = kind;
    fault.Bytes = bytes;
    fault.Status = status;
    fault.StallFor = kLongStall;
    return fault;
}

std::string VersionPath() { return ChainFixture::RemotePathOf(assetpkg::VersionFileName(kPackage)); }
std::string ManifestPath() { return ChainFixture::RemotePathOf(assetpkg::ManifestFileName(kPackage, kVersion)); }

class FaultTest : public ChainFixture, public ::testing::WithParamInterface<FaultCase> {
public:
    // A separator in one bundle's name, everywhere the manifest names it, signed like any good manifest.
    void PublishManifestWithSeparator(const assetpkg::BuildResult& built) {
        nlohmann::json manifest = nlohmann::json::parse(built.ManifestBytes);
        const std::string good = BundleName(built, "ui");
        const std::string bad = "sub/" + good;
        for (auto& bundle : manifest["bundles"]) {
            if (bundle["name"] == good) bundle["name"] = bad;
        }
        for (auto& asset : manifest["assets"]) {
            if (asset["bundle"] == good) asset["bundle"] = bad;
        }
        const std::string bytes = manifest.dump(2);
        const fs::path folder = gEnvironment->hotUpdateFolder();
        WriteBytes(folder / assetpkg::ManifestFileName(kPackage, kVersion), bytes);
        WriteBytes(folder / assetpkg::SignatureFileName(kPackage, kVersion),
                   assetpkg::SignEd25519(gEnvironment->privateKeyPem(), bytes) + "\n");
    }
    void SignWithAnotherKey(const assetpkg::BuildResult& built) {
        WriteBytes(gEnvironment->hotUpdateFolder() / assetpkg::SignatureFileName(kPackage, kVersion),
                   assetpkg::SignEd25519(assetpkg::GenerateEd25519KeyPair().PrivateKeyPem, built.ManifestBytes) + "\n");
    }
    // Files of the persistent folder outside the package's cache whose names carry a bundle's name.
    std::vector<std::string> StrayCopies(const assetpkg::BuildResult& built) const {
        std::vector<std::string> stray;
        for (const auto& entry : fs::recursive_directory_iterator(app.path() / "Persistent")) {
            if (!entry.is_regular_file() || entry.path().parent_path() == CacheFolder()) continue;
            for (const auto& bundle : built.Manifest.Bundles) {
                if (entry.path().filename().string().find(bundle.FileName) != std::string::npos)
                    stray.push_back(entry.path().string());
            }
        }
        return stray;
    }
};

std::vector<std::string> Only(std::string text) { return {std::move(text)}; }

Step NoMend = [](FaultTest&, const assetpkg::BuildResult&) {};
Step ClearFaults = [](FaultTest&, const assetpkg::BuildResult&) { ChainFixture::server().ClearFaults(); };
Step FaultOn(std::function<std::string(const assetpkg::BuildResult&)> path, content_server::Fault fault) {
    return [path, fault](FaultTest&, const assetpkg::BuildResult& built) {
        ChainFixture::server().SetFault(path(built), fault);
    };
}
std::function<std::string(const assetpkg::BuildResult&)> BundlePath(std::string stem) {
    return [stem](const assetpkg::BuildResult& built) {
        return ChainFixture::RemotePathOf(ChainFixture::BundleName(built, stem));
    };
}
std::function<std::vector<std::string>(const assetpkg::BuildResult&)> FailedFile(std::string stem) {
    return [stem](const assetpkg::BuildResult& built) {
        return Only(ProcedureCreateDownloader::kFailedFileText + ChainFixture::BundleName(built, stem));
    };
}
auto InitFailedText = [](const assetpkg::BuildResult&) { return Only(GlobalDefine::CSText()[0]); };
auto VersionFailedText = [](const assetpkg::BuildResult&) { return Only(GlobalDefine::CSText()[7]); };

// Each row: what goes wrong, how it is put right, and the dialog it must end in.
const FaultCase kCases[] = {
    {.name = "ServerDown",
     .spoil = [](FaultTest&, const assetpkg::BuildResult&) { ChainFixture::server().Stop(); },
     .mend = [](FaultTest&, const assetpkg::BuildResult&) { ChainFixture::server().Start(gEnvironment->port()); },
     .title = "InitializeGame",
     .contents = InitFailedText},
    {.name = "ServerListErrorStatus",
     .spoil = FaultOn([](const assetpkg::BuildResult&) { return ChainFixture::server().ServerListPath(); },
                      Make(content_server::FaultKind::Status, 0, 500)),
     .mend = ClearFaults,
     .title = "InitializeGame",
     .contents = InitFailedText},
    {.name = "VersionErrorStatus",
     .spoil = FaultOn([](const assetpkg::BuildResult&) { return VersionPath(); },
                      Make(content_server::FaultKind::Status, 0, 503)),
     .mend = ClearFaults,
     .title = "UpdateVersion",
     .contents = VersionFailedText},
    {.name = "ManifestMissing",
     .spoil = FaultOn([](const assetpkg::BuildResult&) { return ManifestPath(); },
                      Make(content_server::FaultKind::Status, 0, 404)),
     .mend = ClearFaults,
     .title = "UpdateManifest",
     .contents = VersionFailedText},
    {.name = "ManifestStalled",
     .spoil =
         FaultOn([](const assetpkg::BuildResult&) { return ManifestPath(); }, Make(content_server::FaultKind::Stall)),
     .mend = ClearFaults,
     .title = "UpdateManifest",
     .contents = VersionFailedText,
     .slowServer = true,
     .why = "Request timeout"},
    {.name = "ManifestFlippedByte",
     .spoil = FaultOn([](const assetpkg::BuildResult&) { return ManifestPath(); },
                      Make(content_server::FaultKind::FlipByte, 0)),
     .mend = ClearFaults,
     .title = "UpdateManifest",
     .contents = VersionFailedText,
     .unusedStems = {"code", "ui", "art"}},
    {.name = "ManifestBadSignature",
     .spoil = [](FaultTest& t, const assetpkg::BuildResult& built) { t.SignWithAnotherKey(built); },
     .mend = [](FaultTest&, const assetpkg::BuildResult&) { ChainFixture::PublishContent(kVersion); },
     .title = "UpdateManifest",
     .contents = VersionFailedText,
     .unusedStems = {"code", "ui", "art"},
     .needsSignatures = true,
     .why = "the manifest signature is invalid"},
    {.name = "ManifestFileNameWithSeparator",
     .spoil = [](FaultTest& t, const assetpkg::BuildResult& built) { t.PublishManifestWithSeparator(built); },
     .mend = [](FaultTest&, const assetpkg::BuildResult&) { ChainFixture::PublishContent(kVersion); },
     .title = "UpdateManifest",
     .contents = VersionFailedText,
     .unusedStems = {"code", "ui", "art"},
     .why = "the file name is not a plain name"},
    {.name = "BundleErrorStatus",
     .spoil = FaultOn(BundlePath("ui"), Make(content_server::FaultKind::Status, 0, 500)),
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents = FailedFile("ui"),
     .unusedStems = {"ui"},
     .why = "HTTP status 500"},
    {.name = "BundleStalledMidway",
     .spoil =
         [](FaultTest&, const assetpkg::BuildResult& built) {
             content_server::Fault fault = Make(content_server::FaultKind::Stall);
             fault.StallAfterBytes = 4096;
             ChainFixture::server().SetFault(BundlePath("ui")(built), fault);
         },
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents = FailedFile("ui"),
     .unusedStems = {"ui"},
     .slowServer = true,
     .why = "no data received"},
    {.name = "BundleTruncated",
     .spoil = FaultOn(BundlePath("ui"), Make(content_server::FaultKind::Truncate, 1000)),
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents = FailedFile("ui"),
     .unusedStems = {"ui"},
     .why = "size mismatch"},
    {.name = "BundleCutOff",
     .spoil = FaultOn(BundlePath("ui"), Make(content_server::FaultKind::CutOff, 1000)),
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents = FailedFile("ui"),
     .unusedStems = {"ui"}},
    {.name = "BundleFlippedByte",
     .spoil = FaultOn(BundlePath("ui"), Make(content_server::FaultKind::FlipByte, 5000)),
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents = FailedFile("ui"),
     .unusedStems = {"ui"},
     .why = "SHA-256 mismatch"},
    {.name = "CodeBundleFlippedByte",
     .spoil = FaultOn(BundlePath("code"), Make(content_server::FaultKind::FlipByte, 100)),
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents = FailedFile("code"),
     .unusedStems = {"code"},
     .why = "SHA-256 mismatch"},
    {.name = "EveryBundleFailsAtOnce",
     .spoil =
         [](FaultTest&, const assetpkg::BuildResult& built) {
             for (const char* stem : {"code", "ui", "art"})
                 ChainFixture::server().SetFault(BundlePath(stem)(built), Make(content_server::FaultKind::Status));
         },
     .mend = ClearFaults,
     .title = "CreateDownloader",
     .contents =
         [](const assetpkg::BuildResult& built) {
             std::vector<std::string> any;
             for (const char* stem : {"code", "ui", "art"})
                 any.push_back(ProcedureCreateDownloader::kFailedFileText + ChainFixture::BundleName(built, stem));
             return any;
         }},
};

TEST_P(FaultTest, EndsInItsDialogRunsNothingUncheckedAndRecoversOnRetry) {
    const FaultCase& c = GetParam();
    if (c.needsSignatures && !gEnvironment->signaturesChecked())
        GTEST_SKIP() << "this build has no manifest public key, so it checks no signature";
    if (c.slowServer) {
        player().clock().SetMaximumDeltaTime(1);
        player().clock().SetManual(0.5f);
    }
    const assetpkg::BuildResult built = PublishContent(kVersion);
    c.spoil(*this, built);
    StartChain();
    ASSERT_TRUE(RunUntilDialog()) << "current procedure: " << CurrentProcedure();
    // A few more frames: parallel failures must not open a second dialog.
    RunFrames(30);
    const std::vector<std::string> texts = DialogTexts();
    ASSERT_EQ(texts.size(), 4u) << texts[0];
    EXPECT_EQ(texts[0], c.title);
    const std::vector<std::string> contents = c.contents(built);
    EXPECT_NE(std::find(contents.begin(), contents.end(), texts[1]), contents.end()) << texts[1];
    EXPECT_EQ(texts[2], "重试");
    EXPECT_EQ(texts[3], "退出");
    EXPECT_EQ(MessageBox::Hidden().size(), 0u);
    if (c.why != nullptr) {
        EXPECT_TRUE(Logged(engine::LogType::Error, c.why)) << "no error naming: " << c.why;
    }

    // Nothing unchecked was kept, nothing ran.
    EXPECT_EQ(LuaCaller::Instance().luaState(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Init");
    for (const std::string& stem : c.unusedStems) {
        EXPECT_FALSE(fs::exists(CacheFolder() / BundleName(built, stem))) << stem;
    }
    ExpectCacheMatches(built);
    EXPECT_TRUE(StrayCopies(built).empty()) << StrayCopies(built).front();

    c.mend(*this, built);
    Retry();
    ASSERT_TRUE(RunUntilStarted()) << "current procedure: " << CurrentProcedure();
    EXPECT_TRUE(MessageBox::Showed().empty());
    EXPECT_EQ(FilesIn(CacheFolder()).size(), built.Manifest.Bundles.size());
    ExpectCacheMatches(built);
    EXPECT_TRUE(FilesIn(StagingFolder()).empty());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// ---- faults across two starts ---------------------------------------------------------------------------------

class SecondStartTest : public ChainFixture {
protected:
    // As a new process finds it: nothing of the client is left but the files it wrote.
    void RestartProcess() {
        ShutDownClient();
        engine::Player::Reset();
        tasks::Scheduler::Reset();
        player().clock().SetManual(kFrameSeconds);
        Provider::ResetForTests();
        ClearLogs();
        messages.clear();
        StartChain();
    }
};

TEST_F(SecondStartTest, ACachedCodeBundleChangedOnDiskIsRefusedAndFetchedAgain) {
    const assetpkg::BuildResult built = PublishContent(kVersion);
    StartChain();
    ASSERT_TRUE(RunUntilStarted());
    // Same size, one byte changed: the start's cache check (by size) lets it through; the code bundle's own
    // check (SHA-256) must not.
    const fs::path cached = CacheFolder() / BundleName(built, "code");
    std::string bytes = ReadBytes(cached);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    WriteBytes(cached, bytes);
    const int codeRequests = server().RequestCount(RemotePathOf(BundleName(built, "code")));

    RestartProcess();
    ASSERT_TRUE(RunUntilDialog()) << "current procedure: " << CurrentProcedure();
    EXPECT_TRUE(Logged(engine::LogType::Log, "无更新"));
    EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"CodeManager", Text(11), "重试", "退出"}));
    EXPECT_TRUE(Logged(engine::LogType::Error, "SHA-256"));
    EXPECT_EQ(LuaCaller::Instance().luaState(), nullptr);
    EXPECT_FALSE(fs::exists(cached)) << "the changed file stayed in the cache";

    Retry();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(server().RequestCount(RemotePathOf(BundleName(built, "code"))), codeRequests + 1);
    ExpectCacheMatches(built);
    EXPECT_TRUE(MessageBox::Showed().empty());
}

TEST_F(SecondStartTest, ADownloadEndedMidwayIsStartedAfreshByTheNextStart) {
    const assetpkg::BuildResult built = PublishContent(kVersion);
    content_server::Fault hold = Make(content_server::FaultKind::Stall);
    hold.StallAfterBytes = 8192;
    server().SetFault(RemotePathOf(BundleName(built, "ui")), hold);
    StartChain();
    // The transfer is under way, part of the file staged.
    ASSERT_TRUE(RunUntil([&] { return !FilesIn(StagingFolder()).empty(); }));
    EXPECT_EQ(CurrentProcedure(), "ProcedureCreateDownloader");

    // The process ends here; a killed one would also leave its staging file, so one is left in its place.
    ShutDownClient();
    const fs::path leftover = StagingFolder() / (BundleName(built, "ui") + ".999999-1.part");
    WriteBytes(leftover, std::string(8192, 'x'));
    server().ClearFaults();
    RestartProcess();
    ASSERT_TRUE(RunUntilStarted()) << "current procedure: " << CurrentProcedure();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(FilesIn(StagingFolder()).empty());
    EXPECT_EQ(FilesIn(CacheFolder()).size(), built.Manifest.Bundles.size());
    ExpectCacheMatches(built);
    EXPECT_TRUE(MessageBox::Showed().empty());
}

} // namespace
} // namespace chain_test
