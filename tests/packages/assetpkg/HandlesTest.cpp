// Handles, asset records, unloading, the built-in query and the code bundle of a Host package.
#include <gtest/gtest.h>

#include "AssetPkgFixture.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"

namespace {

using namespace assetpkg_test;
using assetpkg::OperationStatus;

// Answers the built-in list it was given, as the system's query does.
class ListQuery final : public assetpkg::IBuildinQueryServices {
public:
    explicit ListQuery(std::vector<assetpkg::BuildinFileManifest::Element> list) : m_list(std::move(list)) {}
    // Package, file name and CRC must all match one entry; the right file with another CRC is
    // answered with no. Misses are counted too, so the counter shows that the query was asked, not
    // that it said yes.
    bool Query(std::string_view package, std::string_view file, std::string_view crc) override {
        ++calls;
        for (const auto& e : m_list) {
            if (e.PackageName == package && e.FileName == file && e.FileCRC32 == crc) return true;
        }
        return false;
    }
    int calls = 0;

private:
    std::vector<assetpkg::BuildinFileManifest::Element> m_list;
};

// The location is taken by value because the coroutine outlives the call: a reference to the
// caller's temporary string would dangle after the first suspension. The flag is written on
// resumption, so it must live until then.
tasks::Task<void> AwaitLoad(assetpkg::Package* package, std::string location, bool* succeeded) {
    auto h = package->LoadAssetAsync(location);
    // Suspends until the handle is done. The handle lives in the coroutine's frame, so its status
    // can still be read afterwards.
    co_await tasks::WaitForOperation(h);
    *succeeded = h->Status() == OperationStatus::Succeeded;
}

// Keeps the build result and the server as members, so that a test can look up bundle names and
// count requests after the start-up.
class HandlesTest : public AssetPkgFixture {
protected:
    // Content 1.0 served and active; with `download`, every file already fetched.
    void Prepare(bool download) {
        // The order matters: the build creates the folder that the server serves, and the server
        // must be up before the package asks it for the manifest.
        built = Build("1.0");
        server = std::make_unique<ContentServer>(std::vector<fs::path>{ContentFolder("1.0")});
        server->Start();
        InitAndUpdate(HostParameters(server->Root()), "1.0");
        // Without the download the package knows its manifest but has no bundles in the cache,
        // which is what the tests of missing files need.
        if (!download) return;
        auto downloader = package->CreateResourceDownloader();
        downloader->BeginDownload();
        ASSERT_TRUE(RunUntilDone(*downloader));
        ASSERT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    }
    // Works only once `built` is filled, and only for paths in its manifest, since the result is
    // dereferenced unchecked.
    std::string BundleOf(const std::string& path) const { return *built.Manifest.BundleOfAssetPath(path); }

    assetpkg::BuildResult built;
    std::unique_ptr<ContentServer> server;
};

TEST_F(HandlesTest, RecordsTagsAndLocationChecksFollowTheActiveManifest) {
    Prepare(false);
    // A location may be the short address or the full asset path; both lead to the same asset.
    EXPECT_TRUE(package->CheckLocationValid("hello"));
    EXPECT_TRUE(package->CheckLocationValid("Assets/Text/hello.txt"));
    EXPECT_FALSE(package->CheckLocationValid("Assets/Text/none.txt"));
    EXPECT_FALSE(package->CheckLocationValid(""));

    const auto info = package->GetAssetInfo("hello");
    EXPECT_FALSE(info.IsInvalid());
    EXPECT_EQ(info.AssetPath, "Assets/Text/hello.txt");
    EXPECT_EQ(info.AssetType, engine::AssetBundle::kTextAssetType);
    EXPECT_EQ(info.BundleName, BundleOf("Assets/Text/hello.txt"));
    // An unknown location gives a record marked invalid with an error text, not an exception.
    const auto unknown = package->GetAssetInfo("Assets/none");
    EXPECT_TRUE(unknown.IsInvalid());
    EXPECT_FALSE(unknown.Error.empty());

    const auto preload = package->GetAssetInfos("PRELOAD");
    ASSERT_EQ(preload.size(), 2u);
    // The order is not alphabetical, as "hello" comes before "bye"; callers that depend on it
    // would notice a sort.
    EXPECT_EQ(preload[0].AssetPath, "Assets/Text/hello.txt");
    EXPECT_EQ(preload[1].AssetPath, "Assets/Text/bye.txt");
    // With several tags an asset needs only one of them: "LATE" brings one asset, and the unknown
    // tag adds none without spoiling the result.
    EXPECT_EQ(package->GetAssetInfos(std::vector<std::string>{"LATE", "none"}).size(), 1u);

    // The scripts' look-up: the first path with "/_Lua/" in manifest order, and its bundle.
    const auto paths = package->GetManifestAssetPaths();
    const auto lua =
        std::find_if(paths.begin(), paths.end(), [](const auto& p) { return p.find("/_Lua/") != std::string::npos; });
    ASSERT_NE(lua, paths.end());
    EXPECT_EQ(*lua, "Assets/Art/_Lua/Init.lua");
    EXPECT_EQ(package->GetBundleNameOfAssetPath(*lua), BundleOf("Assets/Art/_Lua/Init.lua"));
    // Goes from path to bundle name to bundle record, the chain that tells a code bundle from the
    // other kinds.
    EXPECT_EQ(package->GetBundleRecord(*package->GetBundleNameOfAssetPath(*lua))->Kind, assetpkg::BundleKind::Code);

    EXPECT_TRUE(package->IsNeedDownloadFromRemote("Panel"));
    // An unknown location needs no download: false here does not mean that the asset is available.
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("Assets/none"));
}

TEST_F(HandlesTest, SyncAndAsyncAssetLoadsShareTheBundleAndHonourTheType) {
    Prepare(true);
    auto a = package->LoadAssetSync("hello");
    ASSERT_EQ(a->Status(), OperationStatus::Succeeded) << a->Error();
    EXPECT_TRUE(a->IsValid());
    ASSERT_NE(a->GetAssetObject<engine::TextAsset>(), nullptr);
    EXPECT_EQ(a->GetAssetObject<engine::TextAsset>()->text(), "hello");

    auto b = package->LoadAssetAsync<engine::TextAsset>("Assets/Text/hello.txt");
    // Although the sync load above already has the bundle open, the async handle finishes on a
    // later frame. A callback added right after the call is therefore still in time.
    EXPECT_FALSE(b->IsDone());
    int completions = 0;
    b->OnCompleted([&](assetpkg::HandleBase& h) {
        ++completions;
        EXPECT_EQ(&h, b.get());
    });
    ASSERT_TRUE(RunUntilDone(*b));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(b->AssetObject(), a->AssetObject()) << "one asset object per bundle entry";

    // The asset exists but is text, so asking for another type fails the load instead of giving a
    // successful handle with a null object.
    auto wrongType = package->LoadAssetSync<engine::GameObject>("hello");
    EXPECT_EQ(wrongType->Status(), OperationStatus::Failed);
    EXPECT_FALSE(wrongType->IsValid());
    auto unknown = package->LoadAssetAsync("Assets/none");
    // Even a bad location is reported through the handle, so callers have one place to look for
    // failures.
    ASSERT_TRUE(RunUntilDone(*unknown));
    EXPECT_EQ(unknown->Status(), OperationStatus::Failed);

    // A template with its dependency, instantiated.
    auto panel = package->LoadAssetAsync("Panel");
    ASSERT_TRUE(RunUntilDone(*panel));
    ASSERT_EQ(panel->Status(), OperationStatus::Succeeded) << panel->Error();
    engine::GameObject* copy = panel->InstantiateSync();
    ASSERT_NE(copy, nullptr);
    // The search is pinned to position 0, so this tests for a prefix and leaves room for a suffix
    // on the copy's name.
    EXPECT_EQ(copy->Name().rfind("Panel", 0), 0u) << copy->Name();
    const auto loaded = package->LoadedBundleNames();
    // The dependency is the bundle of "hello", already open for the handles above. It is shared,
    // so the count is two and not three.
    EXPECT_EQ(loaded.size(), 2u) << "the template's bundle and its dependency";

    // A task awaits a handle as any engine operation.
    bool awaited = false;
    auto task = AwaitLoad(package, "Assets/Text/bye.txt", &awaited);
    // The flag becomes true only for a successful load, so a failed one would end this wait in
    // failure too.
    ASSERT_TRUE(RunUntil([&] { return awaited; }));
}

TEST_F(HandlesTest, AnAsyncLoadFetchesItsMissingBundlesFirst) {
    Prepare(false);
    // Two of the template's bundles are missing at this point; the failed sync load leaves them
    // for the async one to fetch.
    auto sync = package->LoadAssetSync("Panel");
    EXPECT_EQ(sync->Status(), OperationStatus::Failed) << "a sync load never downloads";
    auto panel = package->LoadAssetAsync("Panel");
    ASSERT_TRUE(RunUntilDone(*panel));
    ASSERT_EQ(panel->Status(), OperationStatus::Succeeded) << panel->Error();
    // One request each for the template's bundle and its dependency, and none for the unrelated
    // code bundle: a load fetches what it needs, not the whole manifest.
    EXPECT_EQ(server->Hits(BundleOf("Assets/UI/Panel.prefab")), 1);
    EXPECT_EQ(server->Hits(BundleOf("Assets/Text/hello.txt")), 1);
    EXPECT_EQ(server->Hits(BundleOf("Assets/Art/_Lua/Init.lua")), 0);
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("Panel"));
}

TEST_F(HandlesTest, ReleasedBundlesUnloadOnlyWhenNoHandleHoldsThem) {
    Prepare(true);
    auto first = package->LoadAssetSync("hello");
    auto second = package->LoadAssetSync("Assets/Text/bye.txt");
    ASSERT_EQ(second->Status(), OperationStatus::Succeeded) << second->Error();
    // This reference watches the object without keeping it alive, so it can show later that the
    // asset was really freed.
    engine::Ref<engine::Object> asset = first->AssetObject();
    // Both text assets lie in this one bundle, so the two handles hold it together.
    const std::string common = BundleOf("Assets/Text/hello.txt");

    first->Release();
    // A repeat must not be counted again. If it were, it would use up the second handle's hold and
    // the bundle would be unloaded too early.
    first->Release(); // safe to repeat
    EXPECT_FALSE(first->IsValid());
    package->UnloadUnusedAssets();
    EXPECT_EQ(package->LoadedBundleNames(), std::vector<std::string>{common}) << "still held by the second handle";
    EXPECT_NE(asset.Get(), nullptr);
    second->Release();
    package->UnloadUnusedAssets();
    // Releasing a handle only gives up its hold; the bundle goes when unused assets are unloaded
    // after the last release.
    EXPECT_TRUE(package->LoadedBundleNames().empty());
    EXPECT_EQ(asset.Get(), nullptr) << "the asset is freed with its bundle";

    // Forced unloading invalidates every handle, and a load in flight fails.
    auto kept = package->LoadAssetSync("hello");
    // No frame runs between this call and the forced unload, so the load is still pending when its
    // bundles go away.
    auto inFlight = package->LoadAssetAsync("Panel");
    package->ForceUnloadAllAssets();
    EXPECT_FALSE(kept->IsValid());
    EXPECT_EQ(kept->AssetObject(), nullptr);
    // The pending handle must still complete, as failed; otherwise whoever waits for it would wait
    // for ever.
    ASSERT_TRUE(RunUntilDone(*inFlight));
    EXPECT_EQ(inFlight->Status(), OperationStatus::Failed);
    kept->Release(); // after the unload: nothing to give back, no harm
    // The package stays usable after a forced unload: a new handle loads again without a new
    // initialisation.
    auto fresh = package->LoadAssetSync("hello");
    EXPECT_TRUE(fresh->IsValid());
}

TEST_F(HandlesTest, RawFilesAndScenes) {
    Prepare(true);
    auto raw = package->LoadRawFileSync("Assets/Config/settings.json");
    ASSERT_EQ(raw->Status(), OperationStatus::Succeeded) << raw->Error();
    // A raw file is used where it lies in the cache, so the path handed out is the cached file
    // itself.
    EXPECT_EQ(raw->GetRawFilePath().parent_path(), package->CacheRoot());
    EXPECT_EQ(raw->GetRawFileData(), R"({"a":1})");
    auto rawAsync = package->LoadRawFileAsync("Assets/Config/settings.json");
    ASSERT_TRUE(RunUntilDone(*rawAsync));
    EXPECT_EQ(rawAsync->GetRawFilePath(), raw->GetRawFilePath());
    // An asset packed in an ordinary bundle is not a file of its own, so the raw call refuses it.
    EXPECT_EQ(package->LoadRawFileSync("hello")->Status(), OperationStatus::Failed);

    // The last argument suspends the load before its final step, until UnSuspend is called.
    auto scene = package->LoadSceneAsync("Assets/Scenes/Battle.scene.json", engine::LoadSceneMode::Additive, true);
    // A suspended load still reports at least 0.9 progress. The extra frames then show that it
    // waits there and does not finish by itself.
    ASSERT_TRUE(RunUntil([&] { return scene->Progress() >= 0.9f; }));
    RunFrames(3);
    EXPECT_FALSE(scene->IsDone()) << "a suspended load waits";
    EXPECT_TRUE(scene->UnSuspend());
    ASSERT_TRUE(RunUntilDone(*scene));
    ASSERT_EQ(scene->Status(), OperationStatus::Succeeded) << scene->Error();
    ASSERT_NE(scene->SceneObject(), nullptr);
    EXPECT_EQ(scene->SceneName(), "Battle");
    EXPECT_EQ(scene->SceneObject()->rootCount(), 1);
    // An additive scene does not become the main one by loading; that takes the separate
    // ActivateScene call.
    EXPECT_FALSE(scene->IsMainScene());
    EXPECT_TRUE(scene->ActivateScene());
    EXPECT_TRUE(scene->IsMainScene());
    auto unload = scene->UnloadAsync();
    ASSERT_TRUE(RunUntilDone(*unload));
    EXPECT_EQ(unload->Status(), OperationStatus::Succeeded) << unload->Error();
    EXPECT_EQ(scene->SceneObject(), nullptr);
    // With the scene gone, a second unload has failed by the time it is returned, without a frame
    // being run.
    EXPECT_EQ(scene->UnloadAsync()->Status(), OperationStatus::Failed);
}

TEST_F(HandlesTest, BuiltInFilesAnsweredByTheQueryAreUsedWithoutTheNetwork) {
    built = Build("1.0");
    const std::string common = BundleOf("Assets/Text/hello.txt");
    // Installs only the named bundle in the read-only folder and returns the list that the query
    // answers from.
    const auto elements = assetpkg::PackageBuilder::InstallBuiltIn(built, ReadOnly(), std::vector<std::string>{common});
    auto p = HostParameters("http://127.0.0.1:9"); // nothing listens there
    auto query = std::make_unique<ListQuery>(elements);
    // Taken before the move, because `query` is empty afterwards and the call count is read later.
    // The pointer is valid as long as the package keeps the service.
    ListQuery* queryView = query.get();
    p.BuildinQueryServices = std::move(query);
    auto init = package->InitializeAsync(std::move(p));
    ASSERT_TRUE(RunUntilDone(*init));
    // No manifest update was requested, so this version can only come from the files installed
    // with the program.
    EXPECT_EQ(init->PackageVersion(), "1.0") << "the built-in manifest is active";

    auto hello = package->LoadAssetSync("hello");
    ASSERT_EQ(hello->Status(), OperationStatus::Succeeded) << hello->Error();
    EXPECT_GT(queryView->calls, 0);
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("hello"));
    const auto toFetch = package->CreateResourceDownloader()->FileNames();
    EXPECT_EQ(std::find(toFetch.begin(), toFetch.end(), common), toFetch.end());
    // The built-in bundle is the only one left out; the others are still to be fetched.
    EXPECT_EQ(toFetch.size(), built.Manifest.Bundles.size() - 1);
    // A built-in file is read in place, so it does not take up space in the cache a second time.
    EXPECT_FALSE(fs::exists(package->CacheRoot() / common));
}

TEST_F(HandlesTest, TheCodeBundleLiesPlainAndLoadsOnlyWhenItMatchesTheManifest) {
    Prepare(false);
    const std::string lua = BundleOf("Assets/Art/_Lua/Init.lua");
    // The length is given explicitly, so exactly four bytes are compared and the constant needs no
    // terminator.
    EXPECT_EQ(server->Body(lua).substr(0, 4), std::string(engine::bundle_format::kMagic, 4));

    auto code = package->LoadCodeBundleAsync(lua, 0, 60);
    ASSERT_TRUE(RunUntilDone(*code));
    ASSERT_EQ(code->Status(), OperationStatus::Succeeded) << code->Error();
    ASSERT_NE(code->Bundle(), nullptr);
    auto* init = code->Bundle()->LoadAsset<engine::TextAsset>("Assets/Art/_Lua/Init.lua");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->text(), "print('init')");
    // The caller unloads the bundle it received, and does so before loading the same one again.
    // The text is read first because the asset comes from that bundle.
    code->Bundle()->Unload(true);

    // Not a code bundle of the manifest: refused without a request.
    auto notCode = package->LoadCodeBundleAsync(BundleOf("Assets/Text/hello.txt"));
    ASSERT_TRUE(RunUntilDone(*notCode));
    EXPECT_EQ(notCode->Status(), OperationStatus::Failed);
    EXPECT_EQ(server->Hits(BundleOf("Assets/Text/hello.txt")), 0);

    // A cached copy changed on disk is refused and dropped; the next try fetches a good one.
    std::string stored = ReadFile(package->CacheRoot() / lua);
    // One changed bit keeps the length the same, so a check of the size alone would accept this
    // file.
    stored[stored.size() - 3] ^= 0x20;
    WriteFile(package->CacheRoot() / lua, stored);
    auto tampered = package->LoadCodeBundleAsync(lua, 0, 60);
    ASSERT_TRUE(RunUntilDone(*tampered));
    EXPECT_EQ(tampered->Status(), OperationStatus::Failed);
    EXPECT_EQ(tampered->Bundle(), nullptr);
    // Removing the bad copy is what lets the next call succeed; if it stayed, that call would find
    // and refuse it again.
    EXPECT_FALSE(fs::exists(package->CacheRoot() / lua));
    auto again = package->LoadCodeBundleAsync(lua, 0, 60);
    ASSERT_TRUE(RunUntilDone(*again));
    EXPECT_EQ(again->Status(), OperationStatus::Succeeded) << again->Error();
    if (again->Bundle() != nullptr) again->Bundle()->Unload(true);

    // One flipped byte on the server: never loaded.
    package->ClearAllCacheFilesAsync();
    // Gives the clearing a frame to run. With the good copy still cached, the changed file on the
    // server might not be requested at all.
    RunFrames(1);
    std::string bad = server->Body(lua);
    bad[bad.size() / 2] ^= 0x01;
    server->Set(lua, bad);
    auto flipped = package->LoadCodeBundleAsync(lua, 0, 60);
    ASSERT_TRUE(RunUntilDone(*flipped));
    EXPECT_EQ(flipped->Status(), OperationStatus::Failed);
    // The size matches the manifest, so the error must name the hash as the reason.
    EXPECT_NE(flipped->Error().find("SHA-256"), std::string::npos) << flipped->Error();
}

} // namespace

namespace {

// Records what the package logs; its exception level throws, as a fatal log does.
class RecordingSink final : public assetpkg::ILogSink {
public:
    // The lines go to a vector outside the sink, because the sink itself is handed over to the
    // package system and the test still has to read them.
    explicit RecordingSink(std::vector<std::string>* lines) : m_lines(lines) {}
    void Log(std::string_view m) override { m_lines->push_back("log:" + std::string(m)); }
    void Warning(std::string_view m) override { m_lines->push_back("warning:" + std::string(m)); }
    void Error(std::string_view m) override { m_lines->push_back("error:" + std::string(m)); }
    // The line is stored before the throw, so the test can find it even though the call does not
    // return normally. The package must cope with a sink that throws.
    void Exception(const std::exception& e) override {
        m_lines->push_back(std::string("exception:") + e.what());
        throw std::runtime_error(e.what());
    }

private:
    std::vector<std::string>* m_lines;
};

// Fails whenever a bundle is read through it, which makes visible which loads use the reading
// service and which go around it.
class ThrowingReader final : public assetpkg::IBundleReadService {
public:
    engine::AssetBundle* LoadAssetBundle(const assetpkg::BundleFileInfo&) override {
        throw std::runtime_error("reader broke");
    }
};

TEST_F(HandlesTest, AThrowingReadServiceReachesTheSinkAndFailsOnlyItsLoad) {
    std::vector<std::string> lines;
    // Puts the recording sink in place before the package is initialised, so that messages from
    // start-up on go to it.
    assetpkg::PackageSystem::Initialize(std::make_unique<RecordingSink>(&lines));
    built = Build("1.0");
    server = std::make_unique<ContentServer>(std::vector<fs::path>{ContentFolder("1.0")});
    server->Start();
    // Prepare has no way to pass a reader in, so the same start-up is written out here with the
    // reader added to the parameters.
    auto p = HostParameters(server->Root());
    p.BundleReadService = std::make_unique<ThrowingReader>();
    InitAndUpdate(std::move(p), "1.0");
    auto downloader = package->CreateResourceDownloader();
    downloader->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*downloader));

    // Both loads start before a frame runs, so the raw load is pending while the other one fails
    // and would suffer if the exception escaped.
    auto broken = package->LoadAssetAsync("hello");
    auto raw = package->LoadRawFileAsync("Assets/Config/settings.json");
    ASSERT_TRUE(RunUntil([&] { return broken->IsDone() && raw->IsDone(); }));
    EXPECT_EQ(broken->Status(), OperationStatus::Failed);
    EXPECT_NE(broken->Error().find("reader broke"), std::string::npos) << broken->Error();
    EXPECT_EQ(raw->Status(), OperationStatus::Succeeded) << "the other load goes on";
    // The whole line is compared, so the reader's text must arrive unchanged and at the exception
    // level.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "exception:reader broke"), lines.end());
    // The code bundle never goes through the reading service.
    auto code = package->LoadCodeBundleAsync(BundleOf("Assets/Art/_Lua/Init.lua"));
    ASSERT_TRUE(RunUntilDone(*code));
    // Success with a reader that throws on every call shows that the code bundle takes another
    // path.
    EXPECT_EQ(code->Status(), OperationStatus::Succeeded) << code->Error();
    if (code->Bundle() != nullptr) code->Bundle()->Unload(true);
}

TEST_F(HandlesTest, EditorSimulationReadsTheBuildFolderDirectly) {
    built = Build("1.0");
    assetpkg::InitializeParameters p;
    p.Mode = assetpkg::PlayMode::EditorSimulation;
    // Points at the manifest inside the build folder, from which the bundles are then read as
    // well. No server is started, so success here cannot rest on a download.
    p.SimulateManifestFilePath = (ContentFolder("1.0") / "DefaultPackage_1.0.json").string();
    p.ReadWritePath = ReadWrite().string();
    p.ManifestPublicKeyHex = Keys().PublicKeyHex;
    auto init = package->InitializeAsync(std::move(p));
    ASSERT_TRUE(RunUntilDone(*init));
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    auto panel = package->LoadAssetSync("Panel");
    ASSERT_EQ(panel->Status(), OperationStatus::Succeeded) << panel->Error();
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("Panel"));
    // Files of the build folder count as present: nothing is listed for download, and not even the
    // cache folder is created.
    EXPECT_EQ(package->CreateResourceDownloader()->TotalDownloadCount(), 0);
    EXPECT_FALSE(fs::exists(package->CacheRoot()));
}

} // namespace
