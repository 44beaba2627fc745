// The client's package manager in host mode updating from the content server: version, signed manifest and
// a bundle download from the hot-update root, and the server's injected faults seen the way the client sees
// them (a flipped byte is refused and never cached; once the fault is gone the same update succeeds).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/bundle/TextAsset.h"
#include "engine/web/WebRequest.h"
#include "packages/assetpkg/AssetPkg.h"
#include "packages/tasks/Tasks.h"
#include "startup/config/ConfigKeys.h"
#include "startup/config/GlobalDefine.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/content_server/lib/ContentServer.h"

namespace content_server {
namespace {

namespace fs = std::filesystem;

constexpr double kMaxWaitSeconds = 20; // bound of a wait on the network, never a timing assert
constexpr const char* kPackage = "DefaultPackage";

class PackageUpdateThroughServerTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        key = assetpkg::GenerateEd25519KeyPair();
        assetpkg::PackageBuilder builder(kPackage, "3");
        builder.SetSigningKeyPem(key.PrivateKeyPem);
        assetpkg::BuildBundle text;
        text.Stem = "text";
        text.Assets = {assetpkg::BuildAsset::Text("Assets/Text/Hello.txt", std::string(100'000, 'h'), "Hello")};
        builder.AddBundle(text);
        built = builder.Build(content.path() / BuildKeys::SubChannel / PlatformStr::adr);

        ContentServerConfig config;
        config.Root = content.path();
        server = std::make_unique<ContentServer>(config);
        server->Start(0);
        hotUpdateRoot =
            GlobalDefine::Build(server->BaseUrl(), BuildKeys::Channel, BuildKeys::SubChannel).hotfixServerPath;

        assetpkg::PackageSystem::Initialize();
        package = assetpkg::PackageSystem::CreatePackage(kPackage);
    }
    void TearDown() override {
        assetpkg::PackageSystem::Destroy();
        engine::WebRequest::ShutdownAll();
        server.reset();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
    }

    // Runs frames, a millisecond apart on the wall clock, until the operation is done.
    bool RunUntilDone(const engine::AsyncOperation& op) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (!op.isDone() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op.isDone();
    }

    std::shared_ptr<assetpkg::ResourceDownloaderOperation> Download() {
        auto downloader = package->CreateResourceDownloader(10, 0, 60);
        downloader->BeginDownload();
        EXPECT_TRUE(RunUntilDone(*downloader));
        return downloader;
    }

    test_support::TempFolder content, sandbox;
    assetpkg::Ed25519KeyPair key;
    assetpkg::BuildResult built;
    std::unique_ptr<ContentServer> server;
    std::string hotUpdateRoot;
    assetpkg::Package* package = nullptr;
};

TEST_F(PackageUpdateThroughServerTest, UpdatesFromTheHotUpdateRootAndRefusesAFlippedBundleUntilTheFaultIsGone) {
    assetpkg::InitializeParameters p;
    p.Mode = assetpkg::PlayMode::Host;
    p.ReadOnlyPath = (sandbox.path() / "readonly").string();
    p.ReadWritePath = (sandbox.path() / "readwrite").string();
    p.RemoteServices = std::make_unique<assetpkg::RootRemoteServices>(hotUpdateRoot, "");
    p.ManifestPublicKeyHex = key.PublicKeyHex;
    auto init = package->InitializeAsync(std::move(p));
    ASSERT_TRUE(RunUntilDone(*init));
    ASSERT_EQ(init->Status(), assetpkg::OperationStatus::Succeeded) << init->Error();

    auto version = package->UpdatePackageVersionAsync(true, 10);
    ASSERT_TRUE(RunUntilDone(*version));
    ASSERT_EQ(version->Status(), assetpkg::OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "3");

    // A flipped byte in the manifest breaks its signature: refused, the package keeps no manifest.
    const std::string manifestPath = "/mirel/Android/" + assetpkg::ManifestFileName(kPackage, "3");
    Fault flip;
    flip.Kind = FaultKind::FlipByte;
    flip.Bytes = 10;
    flip.Times = 1;
    server->SetFault(manifestPath, flip);
    auto refused = package->UpdatePackageManifestAsync("3", true, 10);
    ASSERT_TRUE(RunUntilDone(*refused));
    EXPECT_EQ(refused->Status(), assetpkg::OperationStatus::Failed);
    EXPECT_EQ(package->ActiveManifest(), nullptr);
    auto manifest = package->UpdatePackageManifestAsync("3", true, 10);
    ASSERT_TRUE(RunUntilDone(*manifest));
    ASSERT_EQ(manifest->Status(), assetpkg::OperationStatus::Succeeded) << manifest->Error();

    // The bundle with a flipped byte fails its digest check and is not cached.
    const std::string bundleName = built.Manifest.Bundles.at(0).FileName;
    flip.Bytes = 50'000;
    flip.Times = 0;
    server->SetFault("/mirel/Android/" + bundleName, flip);
    const auto bad = Download();
    EXPECT_EQ(bad->Status(), assetpkg::OperationStatus::Failed);
    EXPECT_EQ(bad->FailedFileName(), bundleName);
    EXPECT_FALSE(fs::exists(package->CacheRoot() / bundleName));

    server->ClearFaults();
    const auto good = Download();
    ASSERT_EQ(good->Status(), assetpkg::OperationStatus::Succeeded) << good->Error();
    EXPECT_TRUE(fs::exists(package->CacheRoot() / bundleName));
    auto handle = package->LoadAssetSync<engine::TextAsset>("Hello");
    ASSERT_NE(handle->GetAssetObject<engine::TextAsset>(), nullptr);
    EXPECT_EQ(handle->GetAssetObject<engine::TextAsset>()->text(), std::string(100'000, 'h'));
    handle->Release();
}

} // namespace
} // namespace content_server
