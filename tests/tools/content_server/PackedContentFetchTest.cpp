// A package built with the package builder, served by the content server and fetched the way the client
// fetches it: engine::WebRequest on the frame loop, from the hot-update root under the server's base URL.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "engine/web/WebRequest.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/Manifest.h"
#include "packages/assetpkg/PackageBuilder.h"
#include "packages/tasks/Tasks.h"
#include "startup/config/ConfigKeys.h"
#include "startup/config/GlobalDefine.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/content_server/lib/ContentServer.h"

namespace content_server {
namespace {

constexpr double kMaxWaitSeconds = 10; // upper bound for a wait on the network, never a timing assert

class PackedContentFetchTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        engine::WebRequest::ShutdownAll();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
    }

    // Runs frames until the request is done, sleeping a little between them: the transfer is real.
    std::unique_ptr<engine::WebRequest> GetDone(const std::string& url) {
        auto request = engine::WebRequest::Get(url);
        request->SendWebRequest();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(request->isDone()) << url;
        return request;
    }
};

TEST_F(PackedContentFetchTest, TheClientsWebRequestsFetchAVerifiableManifestAndARunnableCodeBundle) {
    test_support::TempFolder root;
    const assetpkg::Ed25519KeyPair key = assetpkg::GenerateEd25519KeyPair();
    assetpkg::PackageBuilder builder("DefaultPackage", "7");
    builder.SetSigningKeyPem(key.PrivateKeyPem);
    assetpkg::BuildBundle code;
    code.Stem = "code";
    code.Kind = assetpkg::BundleKind::Code;
    code.Assets = {assetpkg::BuildAsset::Text("Assets/Art/_Lua/Init.lua", "print('hi')")};
    builder.AddBundle(code);
    assetpkg::BuildBundle ui;
    ui.Stem = "ui";
    ui.Assets = {assetpkg::BuildAsset::Text("Assets/UI/Hello.txt", "hello")};
    builder.AddBundle(ui);
    // Where the client looks: the base URL + sub-channel + "/" + "Android".
    const auto hotUpdate = root.path() / BuildKeys::SubChannel / PlatformStr::adr;
    const assetpkg::BuildResult built = builder.Build(hotUpdate);

    ContentServerConfig config;
    config.Root = root.path();
    ContentServer server(config);
    server.Start(0);
    const GlobalDefine::Values paths = GlobalDefine::Build(server.BaseUrl(), BuildKeys::Channel, BuildKeys::SubChannel);

    const auto list = GetDone(paths.serverPath);
    ASSERT_EQ(list->result(), engine::WebRequestResult::Success) << paths.serverPath;
    EXPECT_EQ(CheckServerList(list->text()).at(0).Platform, "Android");

    const std::string hotUpdateUrl = paths.hotfixServerPath + "/";
    const auto version = GetDone(hotUpdateUrl + assetpkg::VersionFileName("DefaultPackage"));
    ASSERT_EQ(version->result(), engine::WebRequestResult::Success);
    EXPECT_EQ(assetpkg::ParseVersionFile(version->text()), "7");

    const auto manifest = GetDone(hotUpdateUrl + assetpkg::ManifestFileName("DefaultPackage", "7"));
    const auto signature = GetDone(hotUpdateUrl + assetpkg::SignatureFileName("DefaultPackage", "7"));
    ASSERT_EQ(manifest->result(), engine::WebRequestResult::Success);
    ASSERT_TRUE(assetpkg::VerifyEd25519(key.PublicKeyHex, manifest->text(), signature->text()));
    const assetpkg::PackageManifest parsed = assetpkg::PackageManifest::Parse(manifest->text());

    // The code bundle: the one holding the first path with "/_Lua/", fetched and read without unscrambling.
    std::optional<std::string> codeBundle;
    for (const auto& path : parsed.AssetPaths()) {
        if (path.find("/_Lua/") != std::string::npos) {
            codeBundle = parsed.BundleOfAssetPath(path);
            break;
        }
    }
    ASSERT_TRUE(codeBundle);
    const auto fetched = GetDone(hotUpdateUrl + *codeBundle);
    ASSERT_EQ(fetched->result(), engine::WebRequestResult::Success);
    const assetpkg::BundleRecord* record = parsed.FindBundle(*codeBundle);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(assetpkg::Sha256Hex(fetched->text()), record->Sha256);
    auto* bundle =
        engine::AssetBundle::LoadFromMemory({fetched->data().begin(), fetched->data().end()}, record->Crc32Value());
    ASSERT_NE(bundle, nullptr) << engine::AssetBundle::LastError();
    auto* init = bundle->LoadAsset<engine::TextAsset>("Assets/Art/_Lua/Init.lua");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->text(), "print('hi')");
    EXPECT_EQ(built.Manifest.Bundles.size(), 2u);
}

} // namespace
} // namespace content_server
