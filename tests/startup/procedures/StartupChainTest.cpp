// The start-up chain end to end against the development content server: from "Init" through the server list,
// the package version, the signed manifest and the download to "Game", the verified code bundle and
// "_G.Start"; the update screen's messages in order; later starts that find everything cached; the steps
// whose work throws; the hand-over to a game scene without a loading screen.

#include <cstdio>

#include "engine/bundle/TextAsset.h"
#include "framework/utility/UtilityFile.h"
#include "startup/procedures/ProcedureCreateDownloader.h"
#include "tests/startup/procedures/ChainFixture.h"

namespace chain_test {
namespace {

class StartupChainTest : public ChainFixture {
protected:
    // The "HotFix" size text for a byte count: MiB with one decimal, at least 0.1.
    static std::string MbText(std::int64_t bytes) {
        char text[32];
        const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
        std::snprintf(text, sizeof text, "%.1f", mb < 0.1 ? 0.1 : mb);
        return text;
    }
    static size_t CountLogged(const std::vector<std::string>& lines, const std::string& part) {
        size_t n = 0;
        for (const auto& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(StartupChainTest, ACleanStartUpdatesTheContentAndRunsTheVerifiedScripts) {
    const assetpkg::BuildResult built = PublishContent("1");
    StartChain();
    ASSERT_TRUE(RunUntilStarted()) << "current procedure: " << CurrentProcedure();

    // The update screen's messages, in order. Progress lines name the bytes done and the total.
    ASSERT_GE(messages.size(), 10u);
    const std::vector<std::pair<std::string, float>> head = {
        {"资源检查中...", 0.0f},       {"资源检查中...", 0.0f},       {"资源检查中...", 0.0f},
        {"更新静态版本文件...", 0.0f}, {"更新静态版本文件...", 0.5f}, {"更新资源清单...", 0.5f},
        {"更新资源清单...", 1.0f},     {"获取版本信息...", 0.0f}};
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(messages[i].text, head[i].first) << "message " << i;
        EXPECT_FLOAT_EQ(messages[i].progress, head[i].second) << "message " << i;
    }
    const std::string total = VovavAzurav::Utility::File::GetByteLengthString(TotalBytes(built));
    float last = 0;
    for (size_t i = head.size(); i + 1 < messages.size(); ++i) {
        const UpdateMessage& m = messages[i];
        EXPECT_EQ(m.text.rfind("正在更新,", 0), 0u) << m.text;
        EXPECT_EQ(m.text.substr(m.text.size() - total.size() - 1), "/" + total) << m.text;
        EXPECT_GE(m.progress, last) << m.text;
        last = m.progress;
    }
    EXPECT_EQ(messages[messages.size() - 2].text, "正在更新," + total + "/" + total);
    EXPECT_EQ(messages.back().text, "更新完成");
    EXPECT_FLOAT_EQ(messages.back().progress, 1.0f);

    EXPECT_TRUE(Logged(engine::LogType::Log, "HotFix 3 files, " + MbText(TotalBytes(built)) + " MB"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "下载完成!!!"));
    EXPECT_FALSE(Logged(engine::LogType::Log, "无更新"));

    // The hand-over: "Game" in place of "Init", the framework kept, the update screen gone.
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Game");
    EXPECT_EQ(engine::GameObject::Find("UpdateCanvas"), nullptr);
    EXPECT_NE(engine::GameObject::Find("VovavAzurav"), nullptr);
    EXPECT_EQ(CurrentProcedure(), "ProcedureDownloadOver");
    EXPECT_TRUE(Logged(engine::LogType::Log, "--------------------GameSceneManager Init"));
    engine::GameObject* canvas = engine::GameObject::Find("LoadingCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<GameSceneManager>()->version()->text(),
              "游戏版本: " + engine::Application::version() + "\n资源版本: 1");

    // The scripts came out of the manifest's code bundle, checked, and started once.
    EXPECT_TRUE(Logged(engine::LogType::Error, "code bundle name .. " + BundleName(built, "code")));
    EXPECT_TRUE(Logged(engine::LogType::Log, "--------------->Not Develop Mode, Load Lua By AssetBundle"));
    EXPECT_EQ(Lua<std::string>("rules"), "rules from the bundle");
    RunFrames(5);
    EXPECT_EQ(Lua<int>("startCount"), 1);
    EXPECT_GE(Lua<int>("frames").value_or(0), 5);

    EXPECT_TRUE(MessageBox::Showed().empty());
    EXPECT_TRUE(Messages(engine::LogType::Exception).empty());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_EQ(FilesIn(CacheFolder()).size(), 3u);
    ExpectCacheMatches(built);
    EXPECT_TRUE(FilesIn(StagingFolder()).empty());
    EXPECT_EQ(Provider::GetServerIP(), content_server::kLoopbackAddress);

    // The downloaded art loads; the soft restart's unload step frees it with its bundle.
    VovavAzurav::ResourceModule* resource = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>();
    ASSERT_NE(resource, nullptr);
    engine::Ref<engine::TextAsset> text(resource->LoadAsset<engine::TextAsset>("Text0"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Content{}.uiText);
    ASSERT_FALSE(assetpkg::PackageSystem::DefaultPackage()->LoadedBundleNames().empty());
    RestartSeams::ForceUnloadAllAssets();
    EXPECT_TRUE(assetpkg::PackageSystem::DefaultPackage()->LoadedBundleNames().empty());
    EXPECT_EQ(text, nullptr);
}

TEST_F(StartupChainTest, LaterStartsFetchOnlyWhatChangedAndDropTheStaleFiles) {
    const assetpkg::BuildResult first = PublishContent("1");
    StartChain();
    ASSERT_TRUE(RunUntilStarted());
    const auto codeRequests = server().RequestCount(RemotePathOf(BundleName(first, "code")));
    const auto versionRequests = server().RequestCount(RemotePathOf(assetpkg::VersionFileName(kPackage)));

    // The soft restart goes back to "Init"; with nothing new the chain goes straight to the hand-over.
    auto restart = [this] {
        ClearLogs();
        messages.clear();
        GameSceneManager* screen = engine::GameObject::Find("LoadingCanvas")->GetComponent<GameSceneManager>();
        screen->ReStart();
        // The old state is disposed during the restart; a new one starts at the end of the next chain.
        ASSERT_TRUE(RunUntil([] { return LuaCaller::Instance().luaState() == nullptr || !Started(); }));
        ASSERT_TRUE(RunUntilStarted()) << "current procedure: " << CurrentProcedure();
    };
    restart();
    EXPECT_TRUE(Logged(engine::LogType::Log, "无更新"));
    EXPECT_FALSE(Logged(engine::LogType::Log, "HotFix"));
    EXPECT_EQ(messages.front().text, "资源检查中...");
    EXPECT_EQ(messages.back().text, "更新完成");
    EXPECT_EQ(server().RequestCount(RemotePathOf(assetpkg::VersionFileName(kPackage))), versionRequests + 1);
    EXPECT_EQ(server().RequestCount(RemotePathOf(BundleName(first, "code"))), codeRequests);
    EXPECT_EQ(Lua<std::string>("rules"), "rules from the bundle");

    // A new version changes one bundle: only it is fetched, and the file it replaces leaves the cache.
    Content changed;
    changed.uiText = std::string(64 * 1024, 'v');
    const assetpkg::BuildResult second = PublishContent("2", changed);
    ASSERT_NE(BundleName(first, "ui"), BundleName(second, "ui"));
    ASSERT_EQ(BundleName(first, "code"), BundleName(second, "code"));
    restart();
    const std::int64_t uiBytes = static_cast<std::int64_t>(second.Manifest.FindBundle(BundleName(second, "ui"))->Size);
    EXPECT_TRUE(Logged(engine::LogType::Log, "HotFix 1 files, " + MbText(uiBytes) + " MB"));
    ASSERT_TRUE(RunUntil([&] { return FilesIn(CacheFolder()).size() == 3; }));
    EXPECT_EQ(FilesIn(CacheFolder()), (std::vector<std::string>{BundleName(second, "art"), BundleName(second, "code"),
                                                                BundleName(second, "ui")}));
    ExpectCacheMatches(second);
    EXPECT_EQ(VovavAzurav::GameModule::Resource()->GetPackageVersion(""), "2");
    EXPECT_TRUE(MessageBox::Showed().empty());
}

TEST_F(StartupChainTest, TheLastAndroidRowOfTheServerListFillsTheRegistry) {
    PublishContent("1");
    server().SetServerList(R"([
        {"Platform": "Android", "ServerIp": "10.0.0.1", "ServerType": 3, "IsOpenHotfix": false, "TexNum": 4, "UseTex": "a"},
        {"Platform": "iOS", "ServerIp": "10.0.0.9", "ServerType": 9, "IsOpenHotfix": true, "TexNum": 9, "UseTex": "i"},
        {"Platform": "Android", "ServerIp": "127.0.0.1", "ServerType": 1, "IsOpenHotfix": true, "TexNum": 7, "UseTex": "b"}
    ])");
    StartChain();
    ASSERT_TRUE(RunUntil([] { return CurrentProcedure() == "ProcedureInitPackage"; }));
    EXPECT_EQ(Provider::GetServerType(), 1);
    EXPECT_EQ(Provider::GetServerIP(), "127.0.0.1");
    EXPECT_TRUE(Provider::IsHotFix());
    EXPECT_EQ(Provider::TexNum(), 7);
    EXPECT_EQ(Provider::UseTex(), "b");
    EXPECT_TRUE(Logged(engine::LogType::Log, "初始化服务器完成....... 1,127.0.0.1,True,7"));
    ASSERT_TRUE(RunUntilStarted());
}

TEST_F(StartupChainTest, AServerListWithoutAnAndroidRowKeepsTheRegistryAndGoesOn) {
    PublishContent("1");
    server().SetServerList(R"([{"Platform": "iOS", "ServerIp": "10.0.0.9", "ServerType": 1}])");
    StartChain();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(Provider::GetServerType(), Provider::kDefaultServerType);
    EXPECT_EQ(Provider::GetServerIP(), "");
}

TEST_F(StartupChainTest, AServerListThatCannotBeReadIsTheStepsFailureNotAHang) {
    PublishContent("1");
    const char* const broken[] = {"not json", R"({"Platform": "Android"})", R"([{"ServerType": "two"}])"};
    StartChain();
    for (const char* list : broken) {
        SCOPED_TRACE(list);
        server().SetServerList(list);
        if (!MessageBox::Showed().empty()) Retry();
        ASSERT_TRUE(RunUntilDialog());
        EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"InitializeGame", Text(0), "重试", "退出"}));
        EXPECT_EQ(CurrentProcedure(), "ProcedureLaunch");
    }
    server().SetServerList(content_server::MakeServerList({}));
    Retry();
    ASSERT_TRUE(RunUntilStarted());
}

TEST_F(StartupChainTest, AGameSceneWithoutALoadingScreenOpensTheHandOverDialog) {
    PublishContent("1");
    const fs::path gameScene = app.path() / "Data" / "Scenes" / "Game.scene.json";
    const std::string good = ReadBytes(gameScene);
    WriteBytes(gameScene, R"({ "name": "Game", "objects": [ { "name": "Empty" } ] })");
    StartChain();
    ASSERT_TRUE(RunUntilDialog());
    const auto texts = DialogTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "DownloadOver");
    EXPECT_NE(texts[1].find("GameSceneManager"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "重试");
    EXPECT_EQ(texts[3], "退出");
    EXPECT_NE(engine::GameObject::Find("VovavAzurav"), nullptr);

    WriteBytes(gameScene, good);
    Retry();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_TRUE(MessageBox::Showed().empty());
}

TEST_F(StartupChainTest, QuitEndsTheApplicationFromAnyDialog) {
    PublishContent("1");
    content_server::Fault unavailable;
    unavailable.Status = 503;
    server().SetFault(RemotePathOf(assetpkg::VersionFileName(kPackage)), unavailable);
    StartChain();
    ASSERT_TRUE(RunUntilDialog());
    EXPECT_EQ(DialogTexts()[0], "UpdateVersion");
    Quit();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(MessageBox::Showed().empty());
}

TEST(ProcedureCreateDownloaderText, TheSizeIsInMegabytesWithOneDecimalAndAtLeastATenth) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.1"}, {100, "0.1"}, {104857, "0.1"}, {1048576, "1.0"}, {1572864, "1.5"}, {10 * 1048576 + 1, "10.0"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ProcedureCreateDownloader::SizeMbText(bytes), text) << bytes;
}

} // namespace
} // namespace chain_test
