/*
 * Drives the channel SDK singleton with scripted answers and checks which callbacks reach a
 * listener. A test edits the answers, calls an operation and runs one frame; the listener turns
 * what arrives into text lines, which are compared as a whole list. The singleton outlives a test,
 * so the fixture resets it on both sides and registers its own listener in between. Further tests
 * cover the log of calls, events posted from another thread, a listener that throws, quitting the
 * application, and reading answers from JSON.
 */
#include "packages/channelsdk/ChannelSdk.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "tests/support/PlayerFixture.h"

namespace {

using channelsdk::Outcome;

// Writes every callback as one line.
class RecordingListener : public channelsdk::ChannelListener {
public:
    // Kept in arrival order. Comparing the whole vector also catches a callback that is extra,
    // missing or out of order.
    std::vector<std::string> seen;
    void onInitSuccess() override { seen.push_back("initSuccess"); }
    void onInitFailed(const channelsdk::ErrorMsg& e) override { seen.push_back("initFailed:" + e.errMsg); }
    void onLoginSuccess(const channelsdk::UserInfo& u) override {
        seen.push_back("loginSuccess:" + u.uid + "," + u.userName + "," + u.token);
    }
    void onSwitchAccountSuccess(const channelsdk::UserInfo& u) override { seen.push_back("switch:" + u.uid); }
    void onLoginFailed(const channelsdk::ErrorMsg& e) override { seen.push_back("loginFailed:" + e.errMsg); }
    void onLogoutSuccess() override { seen.push_back("logoutSuccess"); }
    void onSucceed(const std::string& text) override { seen.push_back("succeed:" + text); }
    void onFailed(const std::string& text) override { seen.push_back("failed:" + text); }
    void onPaySuccess(const channelsdk::PayResult& r) override { seen.push_back("paySuccess:" + Describe(r)); }
    void onPayFailed(const channelsdk::PayResult& r) override { seen.push_back("payFailed:" + Describe(r)); }
    void onPayCancel(const channelsdk::PayResult& r) override { seen.push_back("payCancel:" + Describe(r)); }
    void onExitSuccess() override { seen.push_back("exitSuccess"); }
    void onPrivaceAgree() override { seen.push_back("privacyAgree"); }
    void onPrivaceRefuse() override { seen.push_back("privacyRefuse"); }

private:
    // Joins the three fields with commas and no escaping, so an empty extraParam leaves a trailing
    // comma: the second payment of the table test reads "order-2,cp2,".
    static std::string Describe(const channelsdk::PayResult& r) {
        return r.orderId + "," + r.cpOrderId + "," + r.extraParam;
    }
};

class ChannelSdkTest : public test_support::PlayerFixture {
protected:
    // The listener is registered after the reset, so that the reset cannot undo the registration.
    // The table test repeats the same order between its cases.
    void SetUp() override {
        PlayerFixture::SetUp();
        sdk().Reset();
        sdk().SetListener(&listener);
    }
    // The singleton holds the address of a member of this fixture, so it is reset here, while that
    // member is still alive and before the base fixture shuts down.
    void TearDown() override {
        sdk().Reset();
        PlayerFixture::TearDown();
    }
    static channelsdk::ChannelSdk& sdk() { return channelsdk::ChannelSdk::Instance(); }
    // Sets just the two fields that the payment callbacks hand back to the game; the others keep
    // their defaults.
    static channelsdk::OrderInfo Order(const std::string& cpOrderId, const std::string& ext) {
        channelsdk::OrderInfo order;
        order.cpOrderID = cpOrderId;
        order.extrasParams = ext;
        return order;
    }

    RecordingListener listener;
};

TEST_F(ChannelSdkTest, AnswersArriveAtTheNextFrameNotDuringTheCall) {
    sdk().Init();
    sdk().Login();
    // Both answers are still waiting here, since the calls return before anything is delivered.
    EXPECT_TRUE(listener.seen.empty());
    RunFrames(1);
    // One frame delivers both answers in the order of the calls. Nothing was scripted, so the user
    // is the default one.
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"initSuccess", "loginSuccess:10001,player,token-10001"}));
    EXPECT_EQ(sdk().PendingCallbacks(), 0u);
}

TEST_F(ChannelSdkTest, EachOperationAnswersAsScripted) {
    struct Case {
        const char* what;
        // script changes the default answers and call performs the operation. An empty expected
        // list means that no callback may arrive.
        std::function<void(channelsdk::Answers&)> script;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"init fails with its text",
         [](auto& a) { a.init = Outcome::Fail, a.initError = "no network"; },
         [] { sdk().Init(); },
         {"initFailed:no network"}},
        {"init silent", [](auto& a) { a.init = Outcome::Silent; }, [] { sdk().Init(); }, {}},
        {"login as the scripted user",
         [](auto& a) {
             // The braces fill uid, userName and token in that order, as the expected line shows.
             a.user = {"u7", "seven", "t7"};
         },
         [] { sdk().Login(); },
         {"loginSuccess:u7,seven,t7"}},
        {"login fails with an empty text",
         [](auto& a) { a.login = Outcome::Fail, a.loginError = ""; },
         [] { sdk().Login(); },
         {"loginFailed:"}},
        {"logout", [](auto&) {}, [] { sdk().Logout(); }, {"logoutSuccess"}},
        {"logout never fails, only stays silent",
         [](auto& a) { a.logout = Outcome::Fail; },
         [] { sdk().Logout(); },
         {}},
        {"role reports name their kind",
         [](auto&) {},
         [] {
             // Both reports answer through onSucceed, so the text is what tells them apart.
             sdk().CreateRole({});
             sdk().EnterGame({});
         },
         {"succeed:CreateRole", "succeed:EnterGame"}},
        {"role report fails",
         [](auto& a) { a.roleReport = Outcome::Fail, a.roleReportError = "bad role"; },
         [] { sdk().EnterGame({}); },
         {"failed:bad role"}},
        {"payments are numbered and carry the game's order",
         [](auto&) {},
         [] {
             // Numbering runs on between payments, giving order-1 and order-2 here. The payment
             // cases further down expect order-1 again, because the loop resets the SDK before
             // each case.
             sdk().Pay(Order("cp1", "x=1"), {});
             sdk().Pay(Order("cp2", ""), {});
         },
         {"paySuccess:order-1,cp1,x=1", "paySuccess:order-2,cp2,"}},
        {"payment fails",
         [](auto& a) { a.pay = Outcome::Fail; },
         [] { sdk().Pay(Order("cp", "e"), {}); },
         {"payFailed:order-1,cp,e"}},
        {"payment cancelled",
         [](auto& a) { a.pay = Outcome::Cancel; },
         [] { sdk().Pay(Order("cp", "e"), {}); },
         {"payCancel:order-1,cp,e"}},
        {"exit confirmed", [](auto&) {}, [] { sdk().Exit(); }, {"exitSuccess"}},
        {"exit dismissed", [](auto& a) { a.exit = Outcome::Silent; }, [] { sdk().Exit(); }, {}},
    };
    for (const Case& c : cases) {
        // The reset puts the answers and the order numbering back to their start, so that a
        // failure scripted by one case does not leak into the next.
        sdk().Reset();
        sdk().SetListener(&listener);
        // The listener is shared by all cases and is not touched by the SDK reset, so its lines
        // have to be cleared separately.
        listener.seen.clear();
        c.script(sdk().answers());
        c.call();
        RunFrames(1);
        EXPECT_EQ(listener.seen, c.expected) << c.what;
    }
}

TEST_F(ChannelSdkTest, RecordsEveryCallWithItsRecords) {
    channelsdk::GameRoleInfo role;
    role.roleId = "r1";
    role.profession = "mage";
    channelsdk::OrderInfo order = Order("cp9", "ext");
    order.count = 2;
    order.amount = 6.0;
    order.price = 3.0;
    sdk().Init();
    sdk().CreateRole(role);
    sdk().Pay(order, role);
    // No frame has run yet: calls are logged as they are made, whether or not their answers have
    // arrived.
    ASSERT_EQ(sdk().calls().size(), 3u);
    EXPECT_EQ(sdk().calls()[0].operation, "Init");
    EXPECT_EQ(sdk().calls()[1].operation, "CreateRole");
    EXPECT_EQ(sdk().calls()[1].role.profession, "mage");
    EXPECT_EQ(sdk().calls()[2].operation, "Pay");
    // The Pay entry carries both records it was given, the order and the role.
    EXPECT_EQ(sdk().calls()[2].order.cpOrderID, "cp9");
    EXPECT_EQ(sdk().calls()[2].order.count, 2);
    EXPECT_DOUBLE_EQ(sdk().calls()[2].order.amount, 6.0);
    EXPECT_EQ(sdk().calls()[2].role.roleId, "r1");
}

TEST_F(ChannelSdkTest, CallbacksGoToTheListenerOfTheMomentOrAreDroppedWithAWarning) {
    sdk().Login();
    // The login was made while a listener was set. Delivery looks the listener up at the next
    // frame, finds none and logs a warning instead.
    sdk().SetListener(nullptr);
    RunFrames(1);
    EXPECT_TRUE(listener.seen.empty());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "channel SDK: a callback was dropped"));

    // A callback that replaces the listener: the next one goes to the new listener.
    RecordingListener other;
    // The dropped login is not kept for later: it does not show up in the list compared at the
    // end.
    sdk().SetListener(&listener);
    // The lambda captures locals by reference, which works because the frame that runs it is run
    // inside this test.
    sdk().Post([&](channelsdk::ChannelListener& l) {
        l.onPrivaceAgree();
        sdk().SetListener(&other);
    });
    sdk().Post([](channelsdk::ChannelListener& l) { l.onPrivaceRefuse(); });
    // Both callbacks run in this one frame, so the listener has to be looked up again for each
    // callback and not once per frame.
    RunFrames(1);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"privacyAgree"}));
    EXPECT_EQ(other.seen, (std::vector<std::string>{"privacyRefuse"}));
}

TEST_F(ChannelSdkTest, ChannelEventsPostedFromAnotherThreadArriveOnTheMainThread) {
    // sdk() is static, so the thread needs no capture and does not touch the fixture.
    std::thread channelThread([] {
        sdk().Post([](channelsdk::ChannelListener& l) { l.onSwitchAccountSuccess({"u2", "two", "t2"}); });
    });
    // After the join the post has surely happened, so the empty list below shows that delivery
    // waits for the frame and is not just late.
    channelThread.join();
    EXPECT_TRUE(listener.seen.empty());
    RunFrames(1);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"switch:u2"}));
}

TEST_F(ChannelSdkTest, AFailingListenerIsLoggedAndTheNextCallbackStillArrives) {
    // Throws in the middle of delivery. The frame has to catch it, log it as an exception and go
    // on to the logout answer queued behind it.
    sdk().Post([](channelsdk::ChannelListener&) { throw std::runtime_error("listener failed"); });
    sdk().Logout();
    RunFrames(1);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "listener failed"));
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"logoutSuccess"}));
}

TEST_F(ChannelSdkTest, ExitGameEndsTheApplicationAndTheQueriesAnswerAsScripted) {
    EXPECT_FALSE(sdk().IsChannelHasExitDialog());
    EXPECT_EQ(sdk().GetChannelType(), 0);
    // The queries read the answers directly, so the change shows at once and no frame is needed.
    sdk().answers().hasExitDialog = true;
    sdk().answers().channelType = 24;
    EXPECT_TRUE(sdk().IsChannelHasExitDialog());
    EXPECT_EQ(sdk().GetChannelType(), 24);

    // Checked beforehand, so that the check after the call proves that ExitGame made the request.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // Exit answers through a callback at the next frame, while ExitGame requests the quit right
    // away.
    sdk().ExitGame();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(sdk().calls().back().operation, "ExitGame");
}

TEST_F(ChannelSdkTest, AnswersReadFromJsonAndBadScriptsAreRefused) {
    const channelsdk::Answers answers = channelsdk::Answers::FromJson(
        R"({"login": "Fail", "loginError": "closed", "user": {"uid": "9", "token": "t"}, "pay": "Cancel",
            "hasExitDialog": true, "channelType": 3})");
    EXPECT_EQ(answers.login, Outcome::Fail);
    EXPECT_EQ(answers.loginError, "closed");
    EXPECT_EQ(answers.user.uid, "9");
    EXPECT_EQ(answers.user.userName, channelsdk::Answers::kDefaultUserName) << "missing keys keep their defaults";
    EXPECT_EQ(answers.user.token, "t");
    EXPECT_EQ(answers.pay, Outcome::Cancel);
    // The text has no init key, so the outcome stays at its default.
    EXPECT_EQ(answers.init, Outcome::Succeed);
    EXPECT_TRUE(answers.hasExitDialog);
    EXPECT_EQ(answers.channelType, 3);

    // In turn: an array at the top level, malformed JSON, an unknown outcome name, an unknown key,
    // an unknown key inside user, text where a number belongs, and a number where a boolean
    // belongs. Refusing unknown keys means that a misspelt "login" is reported and does not
    // quietly leave the default in force.
    for (const char* bad : {"[]", "{broken", R"({"login": "Maybe"})", R"({"logn": "Fail"})", R"({"user": {"id": "1"}})",
                            R"({"channelType": "3"})", R"({"hasExitDialog": 1})"}) {
        EXPECT_THROW(channelsdk::Answers::FromJson(bad), std::invalid_argument) << bad;
    }
}

} // namespace
