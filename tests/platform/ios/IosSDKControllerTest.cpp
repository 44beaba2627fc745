/*
 * Checks the iOS SDK controller's track ids and its binding to the scripts. The first test
 * converts ids to names and back without needing a scene or Lua. The second puts the controller in
 * a scene, starts Lua, publishes the controller through Provider and then calls it from a script,
 * so the order is components, StartLua, SetIosSDK, script.
 */
#include "platform/ios/IosSDKController.h"

#include "engine/core/GameObject.h"
#include "platform/ios/IosSDKTrackId.h"
#include "platform/quick/HWQuickGameSdkController.h"
#include "tests/platform/PlatformFixture.h"

namespace platform_test {
namespace {

class IosSDKControllerTest : public PlatformFixture {};

TEST_F(IosSDKControllerTest, TrackIdsAreNumberedInThousandsAndTravelByName) {
    const std::pair<IosSDKTrackId, const char*> cases[] = {
        {IosSDKTrackId::StartGame, "StartGame"}, {IosSDKTrackId::StartHotFix, "StartHotFix"},
        {IosSDKTrackId::EndHotFix, "EndHotFix"}, {IosSDKTrackId::SDKPay, "SDKPay"},
        {IosSDKTrackId::GameQuit, "GameQuit"},   {IosSDKTrackId::ServerOpen, "ServerOpen"},
    };
    // Both directions are checked for a pair, so a name that prints correctly but parses to
    // another id still fails.
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(ToString(id), name);
        EXPECT_EQ(ParseIosSDKTrackId(name), id);
    }
    EXPECT_EQ(static_cast<int>(IosSDKTrackId::StartHotFix), 1001000);
    EXPECT_EQ(static_cast<int>(IosSDKTrackId::EndHotFix), 1002000);
    EXPECT_EQ(static_cast<int>(IosSDKTrackId::SDKPay), 1017000);
    EXPECT_EQ(static_cast<int>(IosSDKTrackId::ServerOpen), 1030000);
    // Every member from the first to the last, none missing or out of order.
    for (int32_t n = kIosSDKTrackIdFirst; n <= static_cast<int32_t>(IosSDKTrackId::ServerOpen); n += kIosSDKTrackIdStep)
        EXPECT_EQ(ParseIosSDKTrackId(ToString(static_cast<IosSDKTrackId>(n))), static_cast<IosSDKTrackId>(n)) << n;
    // One value lies below the range, 1000500 falls between two steps, and 1031000 is one step
    // past ServerOpen at 1030000. Such ids give an empty name instead of an error.
    for (int32_t outside : {999000, 1000500, 1031000})
        EXPECT_EQ(ToString(static_cast<IosSDKTrackId>(outside)), "") << outside;
    // Parsing is case-sensitive, and an unknown name gives nullopt.
    EXPECT_EQ(ParseIosSDKTrackId("startgame"), std::nullopt);
}

TEST_F(IosSDKControllerTest, TheScriptsMayCallEveryOperationAndNothingHappens) {
    auto* ios = engine::GameObject::Create("SDKControl")->AddComponent<IosSDKController>();
    engine::GameObject::Create("HW")->AddComponent<HWQuickGameSdkController>();
    StartLua();
    // The script below reads Provider.IosSDK, so the controller has to be set before the chunk
    // runs.
    Provider::SetIosSDK(ios);
    Lua(R"(
        local sdk = Provider.IosSDK
        sdk:InitSDK() sdk:SDKLogin() sdk:SDKLogout()
        sdk:SDKPay("u", "o", "e", "1", "d", "p") sdk:SDKDashboard()
        sdk:SDKTrackResourceStarted() sdk:SDKTrackResourceFinished() sdk:SDKTrackStartGame("s")
        sdk:SDKTrackLevelAchieved("1") sdk:SDKTrackVipAchieved("1") sdk:SDKLoginToServer("s", "n", "r", "rn", "1")
        sdk:SDKTracking("StartHotFix", "0", nil, nil, nil, nil, nil, nil, nil, nil, nil)
        sdk:OnLoginCallback("x") sdk:OnLogoutCallback("x") sdk:OnPaySuccess("x")
        hwBound = HWQuickGameSdkController ~= nil
    )");
    EXPECT_TRUE(Eval<bool>("hwBound"));
    // The callbacks are called too, yet none of them passes anything on to the script handlers.
    EXPECT_EQ(ScriptCalls(), "");
    EXPECT_TRUE(Messages(engine::LogType::Error).empty());
}

} // namespace
} // namespace platform_test
