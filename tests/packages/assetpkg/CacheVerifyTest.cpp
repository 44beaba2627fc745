// Cache verification at initialisation: each level deletes the cached files it can tell are bad.
#include <gtest/gtest.h>

#include "AssetPkgFixture.h"

namespace {

using namespace assetpkg_test;
using assetpkg::OperationStatus;
using assetpkg::VerifyLevel;

// Prepares a filled cache on disk and a package that has not been initialised yet. The files
// survive Restart, so a test can damage them in between and watch the next InitializeAsync find
// them.
class CacheVerifyTest : public AssetPkgFixture {
protected:
    // Downloads everything of 1.0 once, then restarts the package system.
    void FillCache(ContentServer& server) {
        InitAndUpdate(HostParameters(server.Root()), "1.0");
        auto downloader = package->CreateResourceDownloader();
        downloader->BeginDownload();
        ASSERT_TRUE(RunUntilDone(*downloader));
        ASSERT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
        Restart();
    }
    // Destroy ends the old package, so the pointer has to be replaced before further use. The
    // default package is not set again; the tests work through `package` alone.
    void Restart() {
        assetpkg::PackageSystem::Destroy();
        assetpkg::PackageSystem::Initialize();
        package = assetpkg::PackageSystem::CreatePackage(kPackage);
    }
    // This path repeats the sandbox layout of the package system and must change along with it.
    fs::path Cache() const { return ReadWrite() / "AssetPackages" / kPackage / "CacheFiles"; }
};

TEST_F(CacheVerifyTest, EachLevelDeletesWhatItCanTellIsBad) {
    const auto built = Build("1.0");
    // The three names belong to different bundles (common, scenes and ui), so each kind of damage
    // hits a file of its own.
    const std::string shorter = *built.Manifest.BundleOfAssetPath("Assets/Text/hello.txt");
    const std::string flipped = *built.Manifest.BundleOfAssetPath("Assets/Scenes/Battle.scene.json");
    const std::string missing = *built.Manifest.BundleOfAssetPath("Assets/UI/Panel.prefab");
    struct Case {
        VerifyLevel level;
        bool keepsShorter, keepsFlipped;
    };
    // Low notices neither kind of damage, Middle notices the changed size, and High also notices
    // changed content of the right size.
    const Case cases[] = {
        {VerifyLevel::Low, true, true},
        {VerifyLevel::Middle, false, true},
        {VerifyLevel::High, false, false},
    };
    ContentServer server({ContentFolder("1.0")});
    server.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // Each level starts from a fresh download, so nothing that the previous level deleted or
        // kept affects it.
        fs::remove_all(ReadWrite());
        FillCache(server);
        const std::string s = ReadFile(Cache() / shorter);
        // Two bytes fewer change the size, which Middle and High must notice.
        WriteFile(Cache() / shorter, s.substr(0, s.size() - 2));
        std::string f = ReadFile(Cache() / flipped);
        // Flipping one bit leaves the size as it was, so only High finds this file during
        // initialisation.
        f[f.size() / 2] ^= 0x10;
        WriteFile(Cache() / flipped, f);
        fs::remove(Cache() / missing);
        // This stray file and the partial download below must disappear at every level, Low
        // included.
        WriteFile(Cache() / "not plain name", "x");
        WriteFile(ReadWrite() / "AssetPackages" / kPackage / "Staging" / (shorter + ".1-1.part"), "partial");

        auto p = HostParameters(server.Root());
        p.CacheVerifyLevel = c.level;
        auto init = package->InitializeAsync(std::move(p));
        ASSERT_TRUE(RunUntilDone(*init));
        ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
        EXPECT_EQ(fs::exists(Cache() / shorter), c.keepsShorter);
        EXPECT_EQ(fs::exists(Cache() / flipped), c.keepsFlipped);
        EXPECT_FALSE(fs::exists(Cache() / "not plain name"));
        EXPECT_TRUE(fs::is_empty(ReadWrite() / "AssetPackages" / kPackage / "Staging"));

        // No manifest update is called after this initialisation, so it must by itself leave a
        // manifest active. The list then names what the cache lacks: the removed file, plus those
        // the level deleted.
        const auto toFetch = package->CreateResourceDownloader()->FileNames();
        const auto listed = [&](const std::string& n) {
            return std::find(toFetch.begin(), toFetch.end(), n) != toFetch.end();
        };
        EXPECT_TRUE(listed(missing));
        EXPECT_EQ(listed(shorter), !c.keepsShorter);
        EXPECT_EQ(listed(flipped), !c.keepsFlipped);

        // A damaged file that the level let through is still caught by the bundle checksum when loaded, and
        // deleted so that the next downloader fetches it again.
        if (c.keepsFlipped) {
            auto load = package->LoadAssetSync("Assets/Scenes/Battle.scene.json");
            EXPECT_EQ(load->Status(), OperationStatus::Failed);
            EXPECT_FALSE(fs::exists(Cache() / flipped));
            const auto again = package->CreateResourceDownloader()->FileNames();
            EXPECT_NE(std::find(again.begin(), again.end(), flipped), again.end());
        }
        // The next pass needs a package that has not been initialised, since FillCache initialises
        // it again.
        Restart();
    }
}

TEST_F(CacheVerifyTest, ClearingUnusedFilesKeepsWhatTheActiveManifestListsAndClearingTheSandboxRemovesAll) {
    const auto v1 = Build("1.0");
    // The salt reaches four of the five sample bundles. The scene bundle has the same content in
    // both versions, the case where a cached file has to survive the clearing.
    const auto v2 = Build("2.0", "new");
    ContentServer server({ContentFolder("1.0"), ContentFolder("2.0")});
    server.Start();
    FillCache(server);
    // Making 2.0 active decides what counts as unused: the clearing below judges the cached files
    // by this manifest.
    InitAndUpdate(HostParameters(server.Root()), "2.0");
    auto downloader = package->CreateResourceDownloader();
    downloader->BeginDownload();
    ASSERT_TRUE(RunUntilDone(*downloader));
    auto clear = package->ClearUnusedCacheFilesAsync();
    ASSERT_TRUE(RunUntilDone(*clear));
    int onlyInV1 = 0;
    for (const auto& b : v1.Manifest.Bundles) {
        const bool shared = v2.Manifest.FindBundle(b.FileName) != nullptr; // same content, same name
        onlyInV1 += shared ? 0 : 1;
        EXPECT_EQ(fs::exists(Cache() / b.FileName), shared) << b.FileName;
    }
    // Without at least one file that only 1.0 lists, the deleted count could match at zero and
    // prove nothing.
    EXPECT_GT(onlyInV1, 0);
    EXPECT_EQ(clear->DeletedCount(), onlyInV1);
    for (const auto& b : v2.Manifest.Bundles)
        EXPECT_TRUE(fs::exists(Cache() / b.FileName));

    EXPECT_TRUE(package->ClearSandbox());
    EXPECT_FALSE(fs::exists(package->SandboxRoot()));
    // The manifest stays active after its folder is gone, so the downloader now lists every bundle
    // of 2.0.
    EXPECT_EQ(package->CreateResourceDownloader()->TotalDownloadCount(), static_cast<int>(v2.Manifest.Bundles.size()));
}

} // namespace
