/*
 * Checks the start-up configuration: addresses and texts built by GlobalDefine, rows read into
 * ServerInfo, and settings served by SettingsUtils. GlobalDefine::Build derives its values from
 * its arguments, while the static accessors share a base URL that is fixed once read.
 * SettingsUtils loads one JSON asset from the data folder and caches it, so its tests write the
 * file, point the engine at the folder and reset the cache before and after. Keys missing from the
 * JSON keep their fallback values.
 */
#include "startup/config/GlobalDefine.h"

#include <gtest/gtest.h>

#include "startup/config/ConfigKeys.h"
#include "startup/config/EngineSettings.h"
#include "startup/config/SettingsUtils.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(GlobalDefine, PathsComeFromTheBaseUrlAndTheBuildKeys) {
    // The base URL already ends in a slash, and the parts are joined to it directly. The whole
    // channel key names the server path file, while channelStr stops at the underscore.
    const auto v = GlobalDefine::Build("https://cdn.example.test/", Config_Channel::mirel_wendle, Config_subChannel::mirel);
    EXPECT_EQ(v.hotfixServerPath, "https://cdn.example.test/mirel/Android");
    EXPECT_EQ(v.serverPath, "https://cdn.example.test/ServerPathJson/mirel_wendle.txt");
    EXPECT_EQ(v.hotfixBGPath, "https://cdn.example.test/mirel/hotfix/hotfixBG.txt");
    EXPECT_EQ(v.cdnUrl, "https://cdn.example.test/mirel/hotfix/TipsLabel.txt");
    EXPECT_EQ(v.hotfixBG, "https://cdn.example.test/mirel/hotfix/1.png");
    EXPECT_EQ(v.sensitiveWordPathCdn, "https://cdn.example.test/mirel/SensitiveWord/SensitiveWord.json");
    EXPECT_EQ(v.channelStr, "mirel");
    EXPECT_EQ(v.packageName, "DefaultPackage");
    EXPECT_EQ(v.abSuffix, ".ab");
    // The two colours differ in their alpha, from fully transparent at 0 to fully opaque at 255.
    EXPECT_EQ(v.alpha0.a, 0);
    EXPECT_EQ(v.alpha1.a, 255);
}

TEST(GlobalDefine, AChannelKeyWithoutUnderscoreIsItsOwnChannelStr) {
    EXPECT_EQ(GlobalDefine::Build("u/", Config_Channel::corvelle, Config_subChannel::test).channelStr, "corvelle");
}

TEST(GlobalDefine, StartUpTextsByIndex) {
    const auto& t = GlobalDefine::CSText();
    // Must be an ASSERT, as the checks below index up to 16 and would read past the end of a
    // shorter list.
    ASSERT_EQ(t.size(), 17u);
    EXPECT_EQ(t[0], "初始化失败，请重试!");
    EXPECT_EQ(t[1], "重试");
    EXPECT_EQ(t[2], "退出");
    EXPECT_EQ(t[9], "资源检查中...");
    EXPECT_EQ(t[12], "更新完成");
    EXPECT_EQ(t[15], "正在加载所需资源");
    EXPECT_EQ(t[16], "连接服务器失败,请重试");
}

TEST(GlobalDefine, TheBaseUrlIsFixedAtFirstUse) {
    // This read fixes the base URL, so the override that follows comes too late: it returns false
    // and changes nothing, whatever ran before this test.
    const std::string first = GlobalDefine::serverPath();
    EXPECT_FALSE(GlobalDefine::OverrideOssPath("http://elsewhere/"));
    EXPECT_EQ(GlobalDefine::serverPath(), first);
    // Compares with ossPath instead of a literal, because the base may have been chosen before
    // this test started.
    EXPECT_EQ(GlobalDefine::serverPath(), GlobalDefine::ossPath() + "ServerPathJson/mirel_wendle.txt");
}

TEST(ServerInfo, ReadsARowAndKeepsDefaultsForMissingKeys) {
    const auto row = nlohmann::json::parse(R"({"Platform":"Android","ServerIp":"10.0.0.1","ServerType":1,"IsOpenHotfix":true})")
                         .get<ServerInfo>();
    EXPECT_EQ(row.Platform, "Android");
    EXPECT_EQ(row.ServerIp, "10.0.0.1");
    EXPECT_EQ(row.ServerType, 1);
    EXPECT_TRUE(row.IsOpenHotfix);
    // TexNum is not in the row and keeps its default.
    EXPECT_EQ(row.TexNum, 0);
    // A missing key is tolerated, but a key of the wrong type raises instead of falling back.
    EXPECT_THROW(nlohmann::json::parse(R"({"ServerType":"one"})").get<ServerInfo>(), nlohmann::json::exception);
}

class SettingsUtilsTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The cache is static and may still hold settings from another test, which would hide the
        // file written below.
        SettingsUtils::ResetCache();
        // Channel a appears twice on purpose: the first entry uses s2 but lists only s1, and the
        // second one lists s2.
        folder.Write("Resources/EngineGlobalSettings.json", R"({
          "m_FrameworkGlobalSettings": {
            "m_ScriptAuthor": "demo",
            "m_CurUseServerChannel": "a",
            "m_ResourcesArea": { "m_ServerType": 2, "m_ExtraResourceSourceUrl": "http://extra", "m_ResAdminCode": "7" },
            "m_ServerChannelInfos": [
              { "channelName": "a", "curUseServerName": "s2", "serverIpAndPorts": [ { "serverName": "s1", "ip": "1.1.1.1", "port": 1 } ] },
              { "channelName": "a", "curUseServerName": "s2", "serverIpAndPorts": [ { "serverName": "s2", "ip": "2.2.2.2", "port": 2 } ] },
              { "channelName": "b", "curUseServerName": "x", "serverIpAndPorts": [ { "serverName": "x", "ip": "3.3.3.3", "port": 3 } ] }
            ]
          }
        })");
        SetDataFolder(folder.str());
    }
    void TearDown() override {
        // Drops settings that came from this folder, including values a test changed in place.
        SettingsUtils::ResetCache();
        PlayerFixture::TearDown();
    }
    // Destroyed only after TearDown, so the folder exists as long as the test can read from it.
    test_support::TempFolder folder;
};

TEST_F(SettingsUtilsTest, StoredValuesReplaceFallbacksFieldByField) {
    ASSERT_NE(SettingsUtils::GlobalSettings(), nullptr);
    const auto& f = SettingsUtils::GetFrameworkGlobalSettings();
    EXPECT_EQ(f.m_ScriptAuthor, "demo");
    // Neither the version nor the namespace is in the JSON, so both show fallbacks beside the
    // stored author.
    EXPECT_EQ(f.m_ScriptVersion, "0.1");
    EXPECT_EQ(f.namespace_, "GameLogic");
    ASSERT_EQ(SettingsUtils::GetScriptGenerateRule().size(), 20u);
    EXPECT_EQ(SettingsUtils::GetScriptGenerateRule()[6].uiElementRegex, "m_btn");
    // The fallback also holds inside a nested object that is only partly given: the area stores an
    // admin code but no admin type.
    EXPECT_EQ(SettingsUtils::GetResourcesArea().m_ResAdminType, "Default");
}

TEST_F(SettingsUtilsTest, ServerLookupSearchesChannelsInOrder) {
    EXPECT_EQ(SettingsUtils::GetServerIp(""), "2.2.2.2");
    // The first entry for a has no server called s2, so the search goes on to the second entry and
    // finds port 2.
    EXPECT_EQ(SettingsUtils::GetServerPort("a"), 2);
    EXPECT_EQ(SettingsUtils::GetServerIp("b"), "3.3.3.3");
    EXPECT_EQ(SettingsUtils::GetServerIp("none"), "");
    // An unknown channel gives 0 and raises nothing.
    EXPECT_EQ(SettingsUtils::GetServerPort("none"), 0);
}

TEST_F(SettingsUtilsTest, DownloadPathFollowsTheServerType) {
    // The stored server type 2 selects the extra source URL, like Extranet in the loop below.
    EXPECT_EQ(SettingsUtils::CompleteDownLoadPath(), "http://extra");
    // After the base come the admin type and code joined as Default_7, then the platform, then the
    // file with its backslash turned into a slash.
    EXPECT_EQ(SettingsUtils::GetResDownLoadPath("dir\\file.ab"), "http://extra/Default_7/Android/dir/file.ab");
    struct Case {
        ServerTypeEnum type;
        std::string url;
    };
    // A reference into the cached settings, so each assignment is seen by the next call without
    // loading anything again.
    auto& area = SettingsUtils::GetResourcesArea();
    area.m_InnerResourceSourceUrl = "inner";
    area.m_FormalResourceSourceUrl = "formal";
    // None is treated like Intranet and gives the inner URL.
    for (const Case& c : {Case{ServerTypeEnum::None, "inner"}, Case{ServerTypeEnum::Intranet, "inner"},
                          Case{ServerTypeEnum::Extranet, "http://extra"}, Case{ServerTypeEnum::Formal, "formal"}}) {
        area.m_ServerType = c.type;
        EXPECT_EQ(SettingsUtils::CompleteDownLoadPath(), c.url);
    }
}

TEST_F(SettingsUtilsTest, AMissingAssetIsLoggedAndNotCreated) {
    // Needed so that the next lookup searches the empty folder instead of answering from the
    // cache.
    SettingsUtils::ResetCache();
    test_support::TempFolder empty;
    SetDataFolder(empty.str());
    EXPECT_EQ(SettingsUtils::GlobalSettings(), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Could not found EngineSettings asset，so auto create:EngineGlobalSettings."));
}

} // namespace
