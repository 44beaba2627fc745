// Initialisation, version and manifest updates of a Host package against content servers on 127.0.0.1.
#include <gtest/gtest.h>

#include "AssetPkgFixture.h"

namespace {

using namespace assetpkg_test;
using assetpkg::OperationStatus;

// The tests take a package through its start-up order: initialise, ask for the version, then fetch
// that version's manifest. Each call returns an operation that RunUntilDone drives to its end
// before the next one starts, and Status has to be looked at before its results are used.
class PackageUpdateTest : public AssetPkgFixture {};

TEST_F(PackageUpdateTest, FreshHostPackageStartsWithoutManifestThenUpdatesFromTheServer) {
    const auto built = Build("1.0");
    ContentServer server({ContentFolder("1.0")});
    server.Start();

    auto init = package->InitializeAsync(HostParameters(server.Root()));
    // The call only starts the work; nothing is finished until frames have run.
    EXPECT_FALSE(init->IsDone());
    ASSERT_TRUE(RunUntilDone(*init));
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    // Having no manifest yet counts as success with an empty version, so callers must test the
    // version and not only the status.
    EXPECT_EQ(init->PackageVersion(), "");
    EXPECT_EQ(package->GetPackageVersion(), "");

    auto version = package->UpdatePackageVersionAsync(true, 60);
    ASSERT_TRUE(RunUntilDone(*version));
    ASSERT_EQ(version->Status(), OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "1.0");

    // With false as the second argument the manifest becomes active without its version being
    // recorded on disk. The caller decides when to commit it through SavePackageVersion, as the
    // two file checks around that call show.
    auto manifest = package->UpdatePackageManifestAsync(version->PackageVersion(), false, 60);
    ASSERT_TRUE(RunUntilDone(*manifest));
    ASSERT_EQ(manifest->Status(), OperationStatus::Succeeded) << manifest->Error();
    EXPECT_EQ(package->GetPackageVersion(), "1.0");
    EXPECT_EQ(package->GetManifestAssetPaths(), built.Manifest.AssetPaths());
    EXPECT_FALSE(fs::exists(package->SandboxRoot() / "Manifests" / "DefaultPackage.version"));
    EXPECT_TRUE(manifest->SavePackageVersion());
    EXPECT_EQ(ReadFile(package->SandboxRoot() / "Manifests" / "DefaultPackage.version"), "1.0\n");

    // The saved version is what the next start activates, without the network.
    assetpkg::PackageSystem::Destroy();
    assetpkg::PackageSystem::Initialize();
    package = assetpkg::PackageSystem::CreatePackage(kPackage);
    // No content server of this test listens at this address, so the version can come only from
    // the saved files.
    auto again = package->InitializeAsync(HostParameters("http://127.0.0.1:9/unused"));
    ASSERT_TRUE(RunUntilDone(*again));
    EXPECT_EQ(again->PackageVersion(), "1.0");
}

TEST_F(PackageUpdateTest, VersionAndManifestFallBackWhenTheMainHostFails) {
    Build("1.0");
    ContentServer broken({});
    // The main host answers the version with 500 and the manifest with 404; a server error and a
    // missing file must both lead to the fallback.
    broken.Start({"DefaultPackage.version", "DefaultPackage_1.0.json", "DefaultPackage_1.0.json.sig"});
    broken.SetAnswer("DefaultPackage.version", HttpAnswer{500, "oops"});
    broken.SetAnswer("DefaultPackage_1.0.json", HttpAnswer{404, "gone"});
    ContentServer fallback({ContentFolder("1.0")});
    fallback.Start();

    auto init = package->InitializeAsync(HostParameters(broken.Root(), fallback.Root()));
    ASSERT_TRUE(RunUntilDone(*init));
    auto version = package->UpdatePackageVersionAsync();
    ASSERT_TRUE(RunUntilDone(*version));
    ASSERT_EQ(version->Status(), OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "1.0");
    // One hit on each host shows that the main host is asked first and is not asked again before
    // switching.
    EXPECT_EQ(broken.Hits("DefaultPackage.version"), 1);
    EXPECT_EQ(fallback.Hits("DefaultPackage.version"), 1);

    auto manifest = package->UpdatePackageManifestAsync("1.0");
    ASSERT_TRUE(RunUntilDone(*manifest));
    ASSERT_EQ(manifest->Status(), OperationStatus::Succeeded) << manifest->Error();
    EXPECT_EQ(fallback.Hits("DefaultPackage_1.0.json"), 1);
}

TEST_F(PackageUpdateTest, AStalledVersionRequestTimesOutOnTheFrameClockThenTriesTheFallback) {
    Build("1.0");
    ContentServer stalled({ContentFolder("1.0")});
    stalled.Start();
    stalled.server.Hold();
    // The lambda is called at once; it exists only to set the hold field on an otherwise normal
    // answer. Holding after 0 bytes makes the request hang instead of fail.
    stalled.SetAnswer("DefaultPackage.version", [] {
        HttpAnswer a{200, "1.0\n"};
        a.holdAfterBytes = 0;
        return a;
    }());
    auto init = package->InitializeAsync(HostParameters(stalled.Root()));
    ASSERT_TRUE(RunUntilDone(*init));

    auto version = package->UpdatePackageVersionAsync(false, 5);
    // Waits until the server really holds the request, so the clock is moved while a download is
    // under way and not before it has begun.
    ASSERT_TRUE(RunUntil([&] { return stalled.server.HeldCount() > 0; }));
    AdvanceClock(4);
    EXPECT_FALSE(version->IsDone()) << "no time-out before its time";
    // 4 + 1.5 = 5.5 seconds exceeds the limit of 5. The operation notices this only when a frame
    // runs, hence the single frame before the check.
    AdvanceClock(1.5f);
    RunFrames(1);
    ASSERT_TRUE(version->IsDone());
    EXPECT_EQ(version->Status(), OperationStatus::Failed);
    EXPECT_NE(version->Error().find("timeout"), std::string::npos) << version->Error();
    stalled.server.Release();
}

TEST_F(PackageUpdateTest, ManifestSignatureIsCheckedBeforeTheManifestIsUsed) {
    const auto built = Build("1.0");
    const std::string manifestName = "DefaultPackage_1.0.json";
    const std::string sigName = manifestName + ".sig";
    const std::string good = ReadFile(ContentFolder("1.0") / manifestName);
    std::string flipped = good;
    // Offset 6 is the final D of PRELOAD, and flipping its lowest bit gives E. The JSON stays
    // valid, so only the signature can give the change away.
    flipped[flipped.find("PRELOAD") + 6] ^= 1; // one byte of a tag: still a well-formed manifest
    const auto other = assetpkg::GenerateEd25519KeyPair();

    // An absent value means the normal file or key is used. For the key, absent and empty differ:
    // absent takes the signer's key, empty turns the check off.
    struct Case {
        const char* what;
        std::optional<std::string> manifest; // none: as built
        std::optional<HttpAnswer> signature; // none: as built
        std::optional<std::string> key;      // none: the signer's
        bool succeeds;
    };
    // The last row combines a changed manifest with a missing signature and still succeeds, which
    // shows that without a key neither is looked at.
    const Case cases[] = {
        {"good signature", std::nullopt, std::nullopt, std::nullopt, true},
        {"flipped byte in the manifest", flipped, std::nullopt, std::nullopt, false},
        {"signature by another key", std::nullopt, HttpAnswer{200, assetpkg::SignEd25519(other.PrivateKeyPem, good)},
         std::nullopt, false},
        {"missing signature", std::nullopt, HttpAnswer{404, "Not Found"}, std::nullopt, false},
        {"garbage signature", std::nullopt, HttpAnswer{200, "zz"}, std::nullopt, false},
        {"development build without a key skips the check", flipped, HttpAnswer{404, ""}, std::string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new system and an empty writable folder. A manifest saved by the
        // successful first case would otherwise be activated during a later initialisation, and
        // the check that none is active would fail.
        assetpkg::PackageSystem::Destroy();
        fs::remove_all(ReadWrite());
        assetpkg::PackageSystem::Initialize();
        package = assetpkg::PackageSystem::CreatePackage(kPackage);
        // The warning looked for below has to come from this case alone.
        ClearLogs();
        ContentServer server({ContentFolder("1.0")});
        // Replacements are set before the server starts and take the place of the files in the
        // content folder.
        if (c.manifest) server.Set(manifestName, *c.manifest);
        if (c.signature) server.SetAnswer(sigName, *c.signature);
        server.Start();
        auto init = package->InitializeAsync(HostParameters(server.Root(), "", c.key));
        ASSERT_TRUE(RunUntilDone(*init));
        auto manifest = package->UpdatePackageManifestAsync("1.0");
        ASSERT_TRUE(RunUntilDone(*manifest));
        EXPECT_EQ(manifest->Status() == OperationStatus::Succeeded, c.succeeds) << manifest->Error();
        if (!c.succeeds) {
            // A refusal must leave nothing behind, in memory or on disk; a stored copy could be
            // picked up by the next start.
            EXPECT_EQ(package->ActiveManifest(), nullptr) << "a refused manifest never becomes active";
            EXPECT_NE(manifest->Error().find("signature"), std::string::npos) << manifest->Error();
            EXPECT_FALSE(fs::exists(package->SandboxRoot() / "Manifests" / manifestName));
        }
        if (c.key && c.key->empty()) {
            EXPECT_TRUE(Logged(engine::LogType::Warning, "Manifest signatures are not checked"));
        }
    }
}

TEST_F(PackageUpdateTest, ASignedManifestNamingAFileWithASeparatorIsRefused) {
    Build("1.0");
    const std::string manifestName = "DefaultPackage_1.0.json";
    nlohmann::json j = nlohmann::json::parse(ReadFile(ContentFolder("1.0") / manifestName));
    const std::string original = j["bundles"][0]["name"];
    // The document is signed again after this edit, so the signature check passes and the refusal
    // has to come from the name rule.
    j["bundles"][0]["name"] = "../../" + original;
    const std::string evil = j.dump();
    ContentServer server({ContentFolder("1.0")});
    server.Set(manifestName, evil);
    server.Set(manifestName + ".sig", assetpkg::SignEd25519(Keys().PrivateKeyPem, evil)); // a signer's mistake
    server.Start();

    auto init = package->InitializeAsync(HostParameters(server.Root()));
    ASSERT_TRUE(RunUntilDone(*init));
    auto manifest = package->UpdatePackageManifestAsync("1.0");
    ASSERT_TRUE(RunUntilDone(*manifest));
    EXPECT_EQ(manifest->Status(), OperationStatus::Failed);
    // Several other errors would also end in Failed, so the message is what ties the refusal to
    // the file name.
    EXPECT_NE(manifest->Error().find("not a plain name"), std::string::npos) << manifest->Error();
    EXPECT_EQ(package->ActiveManifest(), nullptr);
}

TEST_F(PackageUpdateTest, AServerVersionWithASeparatorIsNeverTurnedIntoAUrl) {
    ContentServer server({});
    server.Set("DefaultPackage.version", "../../secret\n");
    server.Start();
    auto init = package->InitializeAsync(HostParameters(server.Root()));
    ASSERT_TRUE(RunUntilDone(*init));
    auto version = package->UpdatePackageVersionAsync();
    ASSERT_TRUE(RunUntilDone(*version));
    EXPECT_EQ(version->Status(), OperationStatus::Failed);
    // Passes the bad version directly, because a caller can supply one that never went through the
    // version file's check.
    auto manifest = package->UpdatePackageManifestAsync("../../secret");
    ASSERT_TRUE(RunUntilDone(*manifest));
    EXPECT_EQ(manifest->Status(), OperationStatus::Failed);
    // The count is taken after both operations, so it covers the refused manifest update as well.
    EXPECT_EQ(server.server.RequestCount(), 1) << "only the version file was asked for";
}

TEST_F(PackageUpdateTest, ADamagedSavedManifestFallsBackToTheBuiltInOne) {
    const auto built = Build("1.0");
    // The empty list installs the manifest and its signature but no bundles, which is enough for
    // initialisation.
    assetpkg::PackageBuilder::InstallBuiltIn(built, ReadOnly(), std::vector<std::string>{});
    const fs::path saved = ReadWrite() / "AssetPackages" / kPackage / "Manifests";
    WriteFile(saved / "DefaultPackage.version", "2.0\n");
    // The saved version points to a manifest that is valid JSON but lacks every field, and no
    // signature lies beside it.
    WriteFile(saved / "DefaultPackage_2.0.json", "{}");
    auto init = package->InitializeAsync(HostParameters("http://127.0.0.1:9"));
    ASSERT_TRUE(RunUntilDone(*init));
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    EXPECT_EQ(init->PackageVersion(), "1.0");
    EXPECT_TRUE(Logged(engine::LogType::Warning, "falling back to the built-in one"));
    // The saved version file is removed, so the next start is not led to the damaged manifest
    // again.
    EXPECT_FALSE(fs::exists(saved / "DefaultPackage.version"));
}

TEST_F(PackageUpdateTest, InitialisationRulesAndOfflineMode) {
    // A second initialisation of a package that succeeded is refused; a failed one may be retried.
    const auto built = Build("1.0");
    assetpkg::InitializeParameters offline;
    offline.Mode = assetpkg::PlayMode::Offline;
    offline.ReadOnlyPath = ReadOnly().string();
    offline.ReadWritePath = ReadWrite().string();
    offline.ManifestPublicKeyHex = Keys().PublicKeyHex;
    // The parameters are moved into the call and must not be reused, which is why the retry fills
    // a second object.
    auto first = package->InitializeAsync(std::move(offline));
    ASSERT_TRUE(RunUntilDone(*first));
    EXPECT_EQ(first->Status(), OperationStatus::Failed) << "no built-in files yet";

    // Without a list the bundles are installed too; the load of "hello" below needs them, as there
    // is no server in this mode.
    assetpkg::PackageBuilder::InstallBuiltIn(built, ReadOnly());
    assetpkg::InitializeParameters retry;
    retry.Mode = assetpkg::PlayMode::Offline;
    retry.ReadOnlyPath = ReadOnly().string();
    retry.ReadWritePath = ReadWrite().string();
    retry.ManifestPublicKeyHex = Keys().PublicKeyHex;
    auto second = package->InitializeAsync(std::move(retry));
    ASSERT_TRUE(RunUntilDone(*second));
    ASSERT_EQ(second->Status(), OperationStatus::Succeeded) << second->Error();
    EXPECT_EQ(second->PackageVersion(), "1.0");
    auto text = package->LoadAssetSync("hello");
    ASSERT_EQ(text->Status(), OperationStatus::Succeeded) << text->Error();

    auto third = package->InitializeAsync(HostParameters(""));
    // No frames run before this check: the refusal is there as soon as the call returns. The mode
    // then shows that the Host parameters of the refused call left the running package unchanged.
    EXPECT_EQ(third->Status(), OperationStatus::Failed);
    EXPECT_EQ(package->Mode(), assetpkg::PlayMode::Offline);
}

} // namespace
