/*
 * Drives a ResourceModule through the fixture's player loop and checks what settings it takes
 * over, what its loading calls answer, when it unloads, and how it updates a package. The first
 * tests start the framework from JSON settings and read back what reached the manager. The unload
 * tests fix the clock at one second per frame and watch engine-wide counters, so the frame in
 * which an unload or a collection ran can be told exactly. The package tests put content behind a
 * loopback HTTP server and go through version, manifest, download, load and cache clearing in that
 * order, since each step works on the result of the one before.
 */
#include "resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/GC.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/scene/Resources.h"
#include "framework/module/GameModule.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using namespace VovavAzurav;
using engine::LogType;
using resources_test::ResourceFixture;

// Opens in binary mode so that the bytes served later equal those on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ResourceModuleTest : public ResourceFixture {};

// ---- start ----------------------------------------------------------------------------------------------------------

TEST_F(ResourceModuleTest, StartConfiguresTheManagerInTheHostModeWhateverTheSceneSays) {
    // The settings carry a playMode of 1, yet both mode checks below expect Host: the scene's
    // value does not decide the mode.
    ASSERT_NE(StartFramework({{"playMode", 1},
                              {"VerifyLevel", 2},
                              {"Milliseconds", 12},
                              {"PackageName", "DefaultPackage"},
                              {"m_AssetCapacity", 5},
                              {"m_AssetExpireTime", 7.5},
                              {"m_AssetAutoReleaseInterval", 9.0},
                              {"m_AssetPriority", 3}}),
              nullptr);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->PlayMode(), assetpkg::PlayMode::Host);
    EXPECT_EQ(module->PlayMode(), assetpkg::PlayMode::Host);
    EXPECT_TRUE(Logged(LogType::Log, "ResourceComponent Run Mode：Host"));
    EXPECT_EQ(manager->VerifyLevel(), assetpkg::VerifyLevel::High);
    EXPECT_EQ(manager->Milliseconds(), 12);
    // The time slice has to reach the static package system as well as the manager; both must read
    // 12.
    EXPECT_EQ(assetpkg::PackageSystem::OperationSystemMaxTimeSliceMs(), 12);
    EXPECT_EQ(manager->ReadOnlyPath(), engine::Application::streamingAssetsPath());
    EXPECT_EQ(manager->InstanceRoot(), module->transform());
    ASSERT_NE(assetpkg::PackageSystem::DefaultPackage(), nullptr);
    EXPECT_EQ(assetpkg::PackageSystem::DefaultPackage()->PackageName(), "DefaultPackage");
    EXPECT_EQ(manager->DefaultPackage(), assetpkg::PackageSystem::DefaultPackage());
    // No InitPackage has run in this test, so the default package exists while the map is still
    // empty.
    EXPECT_TRUE(manager->PackageMap().empty());
    EXPECT_EQ(module->AssetCapacity(), 5);
    EXPECT_FLOAT_EQ(module->AssetExpireTime(), 7.5f);
    EXPECT_FLOAT_EQ(module->AssetAutoReleaseInterval(), 9.0f);
    EXPECT_EQ(module->AssetPriority(), 3);
    EXPECT_EQ(manager->AssetPool()->Name(), "Asset Pool");
    EXPECT_TRUE(manager->AssetPool()->AllowMultiSpawn());
    EXPECT_EQ(GameModule::Resource(), module);
}

TEST_F(ResourceModuleTest, ReadWritePathFollowsTheSetting) {
    struct Case {
        nlohmann::json settings;
        ReadWritePathType type;
        std::string path;
    };
    // A missing setting and the value 2 both lead to the persistent data path; only the row with 1
    // leads to the temporary cache.
    const Case cases[] = {
        {nlohmann::json::object(), ReadWritePathType::PersistentData, engine::Application::persistentDataPath()},
        {{{"m_ReadWritePathType", 1}}, ReadWritePathType::TemporaryCache, engine::Application::temporaryCachePath()},
        {{{"m_ReadWritePathType", 2}}, ReadWritePathType::PersistentData, engine::Application::persistentDataPath()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(StartFramework(c.settings), nullptr);
        EXPECT_EQ(module->GetReadWritePathType(), c.type) << c.settings.dump();
        EXPECT_EQ(module->ReadWritePath(), c.path) << c.settings.dump();
        // Each round starts a framework of its own, so the previous one is taken down first: the
        // modules, then a frame for destruction that is put off to the frame's end, then the
        // implementations.
        ModuleSystem::Shutdown(ShutdownType::None);
        RunFrames(1);
        ModuleImpSystem::Shutdown();
    }
}

TEST_F(ResourceModuleTest, WithoutARootTheModuleStaysWithoutAManager) {
    // The scene holds a single object with just the module on it, so no root component exists when
    // the module starts.
    LoadScene(SceneJson({{{"name", "Lonely"}, {"components", {{{"type", "VovavAzurav.ResourceModule"}}}}}}));
    RunFrames(1);
    auto* lonely = ModuleSystem::GetModule<ResourceModule>();
    ASSERT_NE(lonely, nullptr);
    EXPECT_TRUE(Logged(LogType::Exception, "Root module is invalid."));
    EXPECT_EQ(lonely->ResourceManager(), nullptr);
    // The refusal travels inside the task: it is completed and faulted without a frame having run,
    // and the exception comes out only at GetResult.
    auto init = lonely->InitPackage();
    ASSERT_TRUE(init.IsCompleted());
    ASSERT_TRUE(init.IsFaulted());
    // The catch block checks just the text. That there is an error at all is secured by the
    // IsFaulted assertion above, as this block would also pass if nothing were thrown.
    try {
        init.GetResult();
    } catch (const std::exception& e) {
        // A fatal log raises with the formatted line.
        EXPECT_NE(std::string(e.what()).find("Resource component is invalid."), std::string::npos) << e.what();
    }
    // The loading API refuses quietly instead of touching a missing manager.
    EXPECT_EQ(lonely->LoadAsset<engine::TextAsset>("Hello"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "Resource component is invalid."));
    EXPECT_EQ(lonely->GetPackageVersion(), "");
}

TEST_F(ResourceModuleTest, EmptyLocationsAreLoggedAndNothingIsLoaded) {
    InstallBuiltIn(Pack(resources_test::StandardContent()));
    StartAndInitPackage();
    ASSERT_FALSE(HasFailure());
    // Drops the messages of the start, so the error count below covers the empty-location calls
    // alone.
    ClearLogs();
    EXPECT_EQ(module->LoadGameObject(""), nullptr);
    EXPECT_EQ(module->LoadAsset<engine::TextAsset>(""), nullptr);
    EXPECT_EQ(module->LoadAssetAsyncHandle<engine::TextAsset>(""), nullptr);
    auto task = module->LoadAssetAsync<engine::TextAsset>("");
    // An empty location ends in a completed task with a null result, not in a faulted one, so a
    // caller that awaits it sees no exception.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), nullptr);
    module->LoadRawFileAsync("", [](const std::string&) {});
    // Five calls with an empty location, one error each: game object, asset, handle, async asset
    // and raw file.
    EXPECT_EQ(Messages(LogType::Error).size(), 5u);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(ResourceModuleTest, HandleFormsBypassThePool) {
    InstallBuiltIn(Pack(resources_test::StandardContent()));
    StartAndInitPackage();
    ASSERT_FALSE(HasFailure());
    auto sync = module->LoadAssetGetOperation<engine::TextAsset>("Hello");
    ASSERT_NE(sync, nullptr);
    // The synchronous form is done on return, without a frame; the asynchronous one further down
    // has to be awaited.
    ASSERT_TRUE(sync->IsDone());
    EXPECT_EQ(sync->GetAssetObject<engine::TextAsset>()->text(), "hello");
    auto async = module->LoadAssetAsyncHandle<engine::TextAsset>("Hello");
    ASSERT_TRUE(AwaitOperation(async));
    // Two handles, one asset: both loads must resolve to the same object instead of making a
    // second copy.
    EXPECT_EQ(async->AssetObject(), sync->AssetObject());
    EXPECT_EQ(PoolCount(), 0);
    // As the pool holds no entry for these loads, nothing there would give them back. The caller
    // owns both handles and releases each itself.
    sync->Release();
    async->Release();
}

// ---- the unload policy
// -------------------------------------------------------------------------------------------------

class UnloadPolicyTest : public ResourceFixture {
protected:
    // The clock is switched to fixed steps before the framework starts, so that the module's
    // timing runs on whole seconds from its first frame. The two baselines are taken last, so that
    // whatever happened before or during the start is not counted. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        ResourceFixture::SetUp();
        player().clock().SetManual(kStep);
        ASSERT_NE(StartFramework(), nullptr);
        startedBefore = engine::Resources::UnloadUnusedAssetsCount();
        collectionsBefore = engine::GC::CollectionCount();
    }
    // The engine's counters are static and run on from test to test, so only the difference to the
    // value noted in SetUp says something about this test.
    int Unloads() const { return engine::Resources::UnloadUnusedAssetsCount() - startedBefore; }
    int Collections() const { return engine::GC::CollectionCount() - collectionsBefore; }
    // Runs frames until an unload starts; the unscaled time of that frame, or -1.
    float RunUntilUnload(int maxFrames) {
        // Noted anew on each call, so that a second call waits for the next unload instead of
        // returning at once because of an earlier one.
        const int before = Unloads();
        for (int i = 0; i < maxFrames; ++i) {
            RunFrames(1);
            if (Unloads() > before) return engine::Time::unscaledTime();
        }
        // Time on this clock is not negative, so -1 cannot be mistaken for the time of an unload,
        // and a comparison with an expected time fails.
        return -1;
    }

    static constexpr float kStep = 1.0f; // unscaled seconds per frame
    int startedBefore = 0;
    int collectionsBefore = 0;
};

TEST_F(UnloadPolicyTest, UnasksedUnloadRunsEveryThreeHundredSeconds) {
    // At one second per frame, 400 frames are enough to reach one interval of 300 seconds but not
    // two. The second call then has to find the unload at 600, which shows that the interval
    // starts again with each unload.
    EXPECT_FLOAT_EQ(RunUntilUnload(400), 300.0f);
    EXPECT_TRUE(Logged(LogType::Log, "Unload unused assets..."));
    EXPECT_FLOAT_EQ(RunUntilUnload(400), 600.0f);
    // An unload caused by time alone brings no garbage collection with it.
    EXPECT_EQ(Collections(), 0);
}

TEST_F(UnloadPolicyTest, PreorderedUnloadWaitsForTheMinimumInterval) {
    // This unload sets the starting point: the minimum interval is measured from it.
    module->ForceUnloadUnusedAssets(false);
    const float last = RunUntilUnload(2);
    ASSERT_GT(last, 0);
    RunFrames(10);
    module->UnloadUnusedAssets(false);
    // The request comes ten seconds after the last unload, yet the next one is due at last + 60,
    // not at last + 70. Waiting time that passed before the request counts.
    EXPECT_FLOAT_EQ(RunUntilUnload(100), last + 60.0f);
    EXPECT_EQ(Collections(), 0);
}

TEST_F(UnloadPolicyTest, ForcedUnloadRunsOnTheNextFrameWithOneCollectionAfterIt) {
    RunFrames(5);
    module->ForceUnloadUnusedAssets(true);
    const float requested = engine::Time::unscaledTime();
    // One frame is all that is allowed here: with a step of 1, a request at time t must start the
    // unload at t + 1, whatever the intervals say.
    EXPECT_FLOAT_EQ(RunUntilUnload(1), requested + kStep);
    EXPECT_TRUE(module->IsUnloadRunning());
    EXPECT_EQ(Collections(), 0); // only once the unload is done
    RunFrames(1);
    EXPECT_FALSE(module->IsUnloadRunning());
    EXPECT_EQ(Collections(), 1);
    EXPECT_TRUE(Logged(LogType::Log, "GC.Collect..."));
    // The request is used up by the first collection. Five more frames would show a flag that was
    // left set, as a second collection or a second unload.
    RunFrames(5);
    EXPECT_EQ(Collections(), 1);
    EXPECT_EQ(Unloads(), 1);
}

TEST_F(UnloadPolicyTest, ForceDuringARunningUnloadCausesASecondOne) {
    module->ForceUnloadUnusedAssets(false);
    RunFrames(1);
    ASSERT_EQ(Unloads(), 1);
    ASSERT_TRUE(module->IsUnloadRunning());
    // This request arrives while the first unload is still running. It must not be taken as served
    // by that one, because assets may have become unused since it began.
    module->ForceUnloadUnusedAssets(true);
    RunFrames(1); // the first one completes
    EXPECT_EQ(Unloads(), 1);
    // The frames so far: the first starts the unload, the second completes it, and this third one
    // starts the unload asked for in between.
    RunFrames(1);
    EXPECT_EQ(Unloads(), 2);
    RunFrames(1);
    // Two unloads ran but just one request asked for a collection, so the total is one.
    EXPECT_EQ(Collections(), 1);
}

TEST_F(UnloadPolicyTest, LowMemorySetsBothFlags) {
    engine::Application::RaiseLowMemory();
    EXPECT_TRUE(Logged(LogType::Warning, "Low memory reported..."));
    // Low memory acts like a forced unload with collection: the unload starts in the next frame
    // and the collection follows in the one after it, without regard to the intervals.
    RunFrames(1);
    EXPECT_EQ(Unloads(), 1);
    RunFrames(1);
    EXPECT_EQ(Collections(), 1);
}

TEST_F(UnloadPolicyTest, TheEnginesUnloadFreesDetachedAssets) {
    engine::AssetBundleWriter writer("detached.bundle");
    writer.AddText("Assets/D.txt", "d");
    auto bytes = writer.ToBytes();
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(bytes);
    ASSERT_NE(bundle, nullptr);
    // The reference watches the asset without keeping it alive: it compares equal to null once the
    // engine has freed the object, which the last line relies on.
    const engine::Ref<engine::TextAsset> asset(bundle->LoadAsset<engine::TextAsset>("Assets/D.txt"));
    // Passing false drops the bundle but leaves its loaded objects in memory, so from here on only
    // an unload of unused assets can free the text.
    bundle->Unload(false);
    ASSERT_NE(asset, nullptr);
    module->ForceUnloadUnusedAssets(false);
    // One frame starts the unload and the second completes it.
    RunFrames(2);
    EXPECT_EQ(asset, nullptr);
}

// ---- package operations against a content server --------------------------------------------------------------------

class ResourceModulePackageTest : public ResourceFixture {
protected:
    // Offers each built file under its bare file name. The contents are read up front and copied
    // into the handler, so answering a request does not touch the disk. All handlers are in place
    // before the server starts.
    void Serve(const assetpkg::BuildResult& result) {
        for (const auto& file : result.Files) {
            const std::string body = ReadFile(file);
            server.Handle("GET", "/" + file.filename().string(), [body](const test_support::HttpRequestSeen&) {
                return test_support::HttpAnswer{200, body};
            });
        }
        server.Start();
    }

    test_support::LoopbackHttpServer server;
};

TEST_F(ResourceModulePackageTest, StartUpOperationsBringTheContentDown) {
    // Nothing is installed as built-in content here, so whatever the package can load later must
    // have come from the server.
    Serve(Pack(resources_test::StandardContent()));
    ASSERT_NE(StartFramework({{"m_DownloadingMaxNum", 4}, {"m_FailedTryAgain", 2}}), nullptr);
    // The manager exists only after StartFramework, and the address has to be known before the
    // package is initialised.
    manager->SetHostServerURL(server.Url(""));
    auto init = module->InitPackage();
    ASSERT_TRUE(Await(init));
    ASSERT_EQ(init.GetResult()->Status(), assetpkg::OperationStatus::Succeeded);
    // Initialising succeeds even with no content at hand; there is just no active version yet.
    EXPECT_EQ(module->GetPackageVersion(), "");

    auto version = module->UpdatePackageVersionAsync();
    ASSERT_TRUE(AwaitOperation(version));
    ASSERT_EQ(version->Status(), assetpkg::OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "v1");
    module->SetPackageVersion(version->PackageVersion());

    // PackageVersion() is dereferenced here, so a version must have been set first, as the line
    // above does.
    auto manifest = module->UpdatePackageManifestAsync(*module->PackageVersion());
    ASSERT_TRUE(AwaitOperation(manifest));
    ASSERT_EQ(manifest->Status(), assetpkg::OperationStatus::Succeeded) << manifest->Error();
    EXPECT_EQ(module->GetPackageVersion(), "v1");
    EXPECT_EQ(module->GetPackageVersion("NoSuchPackage"), "");
    // The manifest alone makes the asset known. Its bundle is not here yet, so the answer is
    // online; after the download the same question gives on disk.
    EXPECT_EQ(module->HasAsset("Hello"), HasAssetResult::AssetOnline);

    auto downloader = module->CreateResourceDownloader();
    ASSERT_NE(downloader, nullptr);
    EXPECT_EQ(module->Downloader(), downloader);
    // The 4 and the 2 are the settings given to StartFramework above. The stall time was not set,
    // so 60 seconds is the value used without one.
    EXPECT_EQ(downloader->settings().maxParallel, 4);
    EXPECT_EQ(downloader->settings().failedTryAgain, 2);
    EXPECT_DOUBLE_EQ(downloader->settings().stallSeconds, 60.0);
    EXPECT_EQ(downloader->TotalDownloadCount(), 3);
    downloader->BeginDownload();
    ASSERT_TRUE(AwaitOperation(downloader));
    ASSERT_EQ(downloader->Status(), assetpkg::OperationStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(module->HasAsset("Hello"), HasAssetResult::AssetOnDisk);
    auto* text = module->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");

    // A file the manifest no longer lists is removed from the cache.
    const auto cache = assetpkg::PackageSystem::DefaultPackage()->CacheRoot();
    const auto stale = cache / ("stale_" + std::string(64, '0') + ".bundle");
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before the clearing starts.
    std::ofstream(stale) << "old";
    auto clear = module->ClearUnusedCacheFilesAsync();
    ASSERT_TRUE(AwaitOperation(clear));
    EXPECT_EQ(clear->Status(), assetpkg::OperationStatus::Succeeded);
    EXPECT_FALSE(std::filesystem::exists(stale));
    // Exactly one deletion: the stale file went and the bundles still listed were left alone, so
    // the asset can be loaded afterwards.
    EXPECT_EQ(clear->DeletedCount(), 1);
    EXPECT_NE(module->LoadAsset<engine::TextAsset>("Hello"), nullptr);

    // An unknown package raises at the call itself and gives no failed operation, whereas
    // GetPackageVersion above answers it with an empty string.
    EXPECT_THROW(module->UpdatePackageVersionAsync(false, 60, "NoSuchPackage"), VovavAzuravException);
    EXPECT_TRUE(module->ClearSandbox());
    EXPECT_FALSE(std::filesystem::exists(assetpkg::PackageSystem::DefaultPackage()->SandboxRoot()));
}

TEST_F(ResourceModulePackageTest, NamesFromTheServerThatAreNotPlainAreRefused) {
    // v1 ships; the server offers a version "../v2" and a v2 manifest whose bundle name climbs out.
    auto v1 = Pack(resources_test::StandardContent());
    InstallBuiltIn(v1);
    std::string manifest = v1.ManifestBytes;
    const std::string bundle = v1.Manifest.Bundles.front().FileName;
    // The search goes on behind the inserted text. With a match at 10 and a name of 20 characters,
    // the new text fills 10 to 32 and the search resumes at 33. Resuming earlier would find the
    // same name again inside "../name" and the loop would not end.
    for (std::size_t at = manifest.find(bundle); at != std::string::npos;
         at = manifest.find(bundle, at + 3 + bundle.size()))
        manifest.replace(at, bundle.size(), "../" + bundle);
    // The quotes are part of the match, so only a whole JSON string is hit and not a "v1" inside a
    // longer name. If it were absent, replace would throw for a position out of range.
    manifest.replace(manifest.find("\"v1\""), 4, "\"v2\"");
    server.Handle("GET", "/DefaultPackage.version", [](const test_support::HttpRequestSeen&) {
        return test_support::HttpAnswer{200, "../v2\n"};
    });
    server.Handle("GET", "/" + assetpkg::ManifestFileName(resources_test::kPackage, "v2"),
                  [manifest](const test_support::HttpRequestSeen&) {
                      return test_support::HttpAnswer{200, manifest};
                  });
    // Signed by the content's signer: the names themselves must be refused, not just an unsigned manifest.
    server.Handle("GET", "/" + assetpkg::SignatureFileName(resources_test::kPackage, "v2"),
                  [manifest](const test_support::HttpRequestSeen&) {
                      return test_support::HttpAnswer{200, assetpkg::SignEd25519(SigningKeys().PrivateKeyPem, manifest)};
                  });
    server.Start();
    ASSERT_NE(StartFramework(), nullptr);
    manager->SetHostServerURL(server.Url(""));
    auto init = module->InitPackage();
    ASSERT_TRUE(Await(init));
    ASSERT_EQ(init.GetResult()->Status(), assetpkg::OperationStatus::Succeeded);
    ASSERT_EQ(module->GetPackageVersion(), "v1");

    auto version = module->UpdatePackageVersionAsync();
    ASSERT_TRUE(AwaitOperation(version));
    EXPECT_EQ(version->Status(), assetpkg::OperationStatus::Failed);
    EXPECT_NE(version->Error().find("plain"), std::string::npos) << version->Error();
    // The refused text is not handed out either, so a caller that ignores the status cannot pass
    // it on.
    EXPECT_EQ(version->PackageVersion(), "");

    // The version is written out by hand because the request above yielded none. This way the
    // check of the manifest's bundle names is reached by itself.
    auto update = module->UpdatePackageManifestAsync("v2");
    ASSERT_TRUE(AwaitOperation(update));
    EXPECT_EQ(update->Status(), assetpkg::OperationStatus::Failed);
    EXPECT_NE(update->Error().find("plain"), std::string::npos) << update->Error();
    EXPECT_EQ(module->GetPackageVersion(), "v1"); // the checked manifest stays active
    // With the ".." resolved, this is the bundle's name directly in the persistent folder, one
    // level above AssetPackages.
    EXPECT_FALSE(std::filesystem::exists(Persistent() / "AssetPackages" / ".." / bundle));
}

} // namespace
