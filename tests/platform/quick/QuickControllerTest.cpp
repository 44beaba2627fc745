/*
 * Drives QuickController against the ChannelSdk singleton, whose answers are set by the test and
 * whose received calls are recorded. A call from the controller is recorded at once, while its
 * result comes back through the listener when a frame runs. The tests therefore set answers, call,
 * run a frame, and then look at the script calls, the log or the quit flag. Role and order records
 * can be read without running a frame.
 */
#include "platform/quick/QuickController.h"

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "startup/procedures/ProcedureBase.h"
#include "tests/platform/PlatformFixture.h"

namespace platform_test {
namespace {

class QuickControllerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Adding the component wakes it, which already sets Instance(); registration as listener
        // waits for the start in the next frame.
        controller = engine::GameObject::Create("QuickSDK")->AddComponent<QuickController>();
        RunFrames(1); // started: the SDK's listener
    }
    static channelsdk::ChannelSdk& sdk() { return channelsdk::ChannelSdk::Instance(); }
    // A role report with every parameter named after itself.
    static void EnterGame(QuickController& c) {
        // Distinct texts show which parameter landed in which member. Only professionId and
        // profession are given as "3" and "P".
        c.ToEnterGame("blance", "roleid", "rolelv", "rolename", "guildname", "serverid", "servername", "viplv", "time",
                      "gender", "power", "guildid", "3", "P");
    }

    QuickController* controller = nullptr;
};

TEST_F(QuickControllerTest, WakingMakesTheInstanceAndStartingRegistersTheListener) {
    EXPECT_EQ(QuickController::Instance(), controller);
    EXPECT_EQ(sdk().listener(), controller);

    // The last woken controller is the instance; a destroyed one stops being the SDK's listener.
    auto* second = engine::GameObject::Create("QuickSDK2")->AddComponent<QuickController>();
    // No frame has run yet, so this shows that waking alone replaces the instance.
    EXPECT_EQ(QuickController::Instance(), second);
    RunFrames(1);
    EXPECT_EQ(sdk().listener(), second);
    engine::Object::DestroyImmediate(second->gameObject());
    // The first controller still exists, but the instance does not fall back to it: it becomes
    // null when the current one is destroyed.
    EXPECT_EQ(QuickController::Instance(), nullptr);
    EXPECT_EQ(sdk().listener(), nullptr) << "the SDK must not call a destroyed controller";

    // Destroying a controller that is not the listener leaves the listener alone.
    sdk().SetListener(controller);
    // The third controller is destroyed before a frame runs, so it has woken but never started and
    // never registered. Its destruction must compare itself with the listener before clearing it,
    // or the first controller would lose its results.
    auto* third = engine::GameObject::Create("QuickSDK3")->AddComponent<QuickController>();
    engine::Object::DestroyImmediate(third->gameObject());
    EXPECT_EQ(sdk().listener(), controller);
}

TEST_F(QuickControllerTest, LoginAndLogoutResultsReachTheScriptsAsTexts) {
    StartLua();
    sdk().answers().user = {"U", "name", "T"};
    controller->SDKLogin();
    controller->SDKLogout();
    // Lets the first login and logout results arrive before the answers are changed to a failure.
    RunFrames(1);
    sdk().answers().login = channelsdk::Outcome::Fail;
    sdk().answers().loginError = "";
    controller->SDKLogin();
    // The account switch starts on the SDK's side, with no call from the controller, so it is
    // posted straight to the listener.
    sdk().Post([](channelsdk::ChannelListener& l) { l.onSwitchAccountSuccess({"U2", "other", "T2"}); });
    RunFrames(1);
    // The first field of OnSDKLogin is the result: 1 is followed by user id and token, 2 by the
    // error text, which is empty here. A plain logout sends 1, whereas an account switch also
    // arrives as OnSDKLogout but carries the new user's id and token, U2;T2.
    EXPECT_EQ(ScriptCalls(), "OnSDKLogin:1;U;T|OnSDKLogout:1|OnSDKLogin:2;|OnSDKLogout:U2;T2");
    EXPECT_TRUE(Logged(engine::LogType::Log, "----登录成功  userId....U"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "----登出成功"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "----登录失败"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "----切换账号成功  userId....U2"));
}

TEST_F(QuickControllerTest, InitAndPaymentResultsAreOnlyLogged) {
    StartLua();
    controller->SDKInit();
    RunFrames(1);
    sdk().answers().init = channelsdk::Outcome::Fail;
    controller->SDKInit();
    // The first result was delivered by the earlier frame, so success and failure each leave their
    // own log line.
    RunFrames(1);
    EXPECT_TRUE(Logged(engine::LogType::Log, "----初始化成功"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "----初始化失败"));

    struct Case {
        channelsdk::Outcome outcome;
        const char* line;
    };
    // The order numbers rise by one with each payment, so the cases depend on their order. The
    // cpOrderId text is the order id "cp1" followed directly by the extras "ext".
    const Case cases[] = {
        {channelsdk::Outcome::Succeed, "----支付成功  orderId....order-1  cpOrderId....cp1ext"},
        {channelsdk::Outcome::Fail, "----支付失败  orderId....order-2  cpOrderId....cp1ext"},
        {channelsdk::Outcome::Cancel, "----支付取消  orderId....order-3  cpOrderId....cp1ext"},
    };
    for (const Case& c : cases) {
        sdk().answers().pay = c.outcome;
        controller->SDKPay("g", "gem", "a gem", "pc", "ext", 1, "http://cb", 1, 1, "cp1", "0", "r", "1", "n", "gu", "s",
                           "sn", "0", "t");
        // The payment result arrives in this frame; without it the log line for this case would
        // not exist yet.
        RunFrames(1);
        EXPECT_TRUE(Logged(engine::LogType::Log, c.line)) << c.line;
    }
    EXPECT_EQ(ScriptCalls(), "") << "no script hears of init or payment results";
}

TEST_F(QuickControllerTest, RoleReportsFillTheRoleRecordAndPickTheSdkOperation) {
    EnterGame(*controller);
    controller->ToCreateRole("b", "r", "l", "n", "g", "s", "sn", "v", "t", "ge", "p", "gi", "pi", "pr");
    controller->ToUpdateRole("b", "r", "l", "n", "g", "s", "sn", "v", "t", "ge", "p", "gi", "pi", "pr");
    const std::vector<channelsdk::Call>& calls = sdk().calls();
    // An assertion, not an expectation, because the indexing below would run past the end if a
    // call were missing.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, "EnterGame");
    EXPECT_EQ(calls[1].operation, "CreateRole");
    EXPECT_EQ(calls[2].operation, "EnterGame") << "an update goes through the enter-game report";

    const channelsdk::GameRoleInfo& role = calls[0].role;
    // Two parameters are used twice: the role id also fills partyRoleId and the role name also
    // fills partyRoleName. The friend list has no parameter and gets a fixed text.
    const std::pair<std::string, std::string> members[] = {
        {role.gameBalance, "blance"},     {role.roleId, "roleid"},       {role.roleLevel, "rolelv"},
        {role.roleName, "rolename"},      {role.partyName, "guildname"}, {role.serverId, "serverid"},
        {role.serverName, "servername"},  {role.vipLevel, "viplv"},      {role.roleCreateTime, "time"},
        {role.gameRoleGender, "gender"},  {role.gameRolePower, "power"}, {role.partyId, "guildid"},
        {role.professionId, "3"},         {role.profession, "P"},        {role.partyRoleId, "roleid"},
        {role.partyRoleName, "rolename"}, {role.friendlist, "无"},
    };
    for (const auto& [actual, expected] : members)
        EXPECT_EQ(actual, expected);
    EXPECT_TRUE(Logged(engine::LogType::Log, "professionId = 3    profession = P"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "friendList = 无"));
}

TEST_F(QuickControllerTest, PayBuildsTheOrderAndAPartialRole) {
    // Amount and price are passed as floats and stored as doubles. 6.0 and 3.0 are exact in both,
    // so the comparisons below need no tolerance.
    controller->SDKPay("gid", "gname", "gdesc", "piece", "ext", 2, "http://cb", 6.0f, 3.0f, "cp7", "100", "r1", "30",
                       "hero", "guild", "s1", "server one", "5", "1700000000");
    ASSERT_EQ(sdk().calls().size(), 1u);
    const channelsdk::OrderInfo& order = sdk().calls()[0].order;
    EXPECT_EQ(order.goodsID, "gid");
    EXPECT_EQ(order.goodsName, "gname");
    EXPECT_EQ(order.goodsDesc, "gdesc");
    EXPECT_EQ(order.quantifier, "piece");
    EXPECT_EQ(order.extrasParams, "ext");
    // The count of 2, the price of 3 and the amount of 6 are three separate arguments, each
    // checked in its own member.
    EXPECT_EQ(order.count, 2);
    EXPECT_DOUBLE_EQ(order.amount, 6.0);
    EXPECT_DOUBLE_EQ(order.price, 3.0);
    EXPECT_EQ(order.callbackUrl, "http://cb");
    EXPECT_EQ(order.cpOrderID, "cp7");

    const channelsdk::GameRoleInfo& role = sdk().calls()[0].role;
    EXPECT_EQ(role.gameBalance, "100");
    EXPECT_EQ(role.roleId, "r1");
    EXPECT_EQ(role.roleLevel, "30");
    EXPECT_EQ(role.roleName, "hero");
    EXPECT_EQ(role.partyName, "guild");
    EXPECT_EQ(role.serverId, "s1");
    EXPECT_EQ(role.serverName, "server one");
    EXPECT_EQ(role.vipLevel, "5");
    EXPECT_EQ(role.roleCreateTime, "1700000000");
    EXPECT_EQ(role.profession, "") << "members the payment does not give keep the record's defaults";
    EXPECT_EQ(role.friendlist, "");
}

TEST_F(QuickControllerTest, ExitAndChannelQueries) {
    sdk().answers().hasExitDialog = true;
    sdk().answers().channelType = 9;
    EXPECT_TRUE(controller->HasExtDialog());
    EXPECT_EQ(controller->GetChennel(), 9);

    controller->QuickExit();
    // QuickExit alone does not end the application; the quit follows from the SDK's answer, which
    // needs a frame.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    RunFrames(1); // the player confirms the channel's dialog: the SDK's exit-game ends the application
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(sdk().calls().back().operation, "ExitGame");
}

TEST_F(QuickControllerTest, TheStartUpSeamInitialisesTheSdkOnTheInstance) {
    // The seam returns a callable, and the second pair of parentheses runs it. It finds the
    // controller through Instance(), not through a pointer held here.
    StartupSeams::quickSdkInit()();
    ASSERT_EQ(sdk().calls().size(), 1u);
    EXPECT_EQ(sdk().calls()[0].operation, "Init");

    engine::Object::DestroyImmediate(controller->gameObject());
    StartupSeams::quickSdkInit()();
    // The count stays at the one earlier call: with Instance() null the seam does nothing and does
    // not crash.
    EXPECT_EQ(sdk().calls().size(), 1u) << "no controller awake: nothing to initialise";
}

TEST_F(QuickControllerTest, TheScriptsCallTheControllerThroughItsInstance) {
    StartLua();
    // The results of the two queries are stored in Lua globals so that Eval can read them after
    // the chunk has ended.
    Lua(R"(
        local q = QuickController.Instance
        q:SDKLogin()
        q:ToEnterGame("b", "r", "l", "n", "g", "s", "sn", "v", "t", "ge", "p", "gi", "3", "P")
        q:SDKPay("g", "gn", "gd", "q", "e", 2, "u", 6.0, 3.0, "cp", "b", "r", "l", "n", "g", "s", "sn", "v", "t")
        hasDialog = q:HasExtDialog()
        channel = q:GetChennel()
    )");
    RunFrames(1);
    // The three calls are the login, the role report and the payment, in script order; the two
    // queries are not recorded.
    ASSERT_EQ(sdk().calls().size(), 3u);
    EXPECT_EQ(sdk().calls()[1].role.professionId, "3");
    EXPECT_EQ(sdk().calls()[2].order.count, 2);
    EXPECT_DOUBLE_EQ(sdk().calls()[2].order.amount, 6.0);
    // No answers were set in this test, so false and 0 are the SDK's defaults, as are the user and
    // token in the login text below.
    EXPECT_EQ(Eval<bool>("hasDialog"), false);
    EXPECT_EQ(Eval<int>("channel"), 0);
    EXPECT_EQ(ScriptCalls(), "OnSDKLogin:1;10001;token-10001");
}

} // namespace
} // namespace platform_test
