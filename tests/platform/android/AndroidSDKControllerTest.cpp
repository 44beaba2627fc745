/*
 * Checks the bridge between the game and the Java side of an Android SDK in both directions. A
 * recording Java class stands in for the activity and notes the calls it gets, while a Lua state
 * notes the answers passed on to the scripts. The platform edition decides which Java object the
 * controller binds, so a test sets the edition, calls InitSDK and only then exercises the
 * operations. The last tests go the whole way round, from Java messages to Lua and from Lua
 * through the registry to Java.
 */
#include "platform/android/AndroidSDKController.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/GameObject.h"
#include "startup/config/ConfigKeys.h"
#include "tests/platform/PlatformFixture.h"

namespace platform_test {
namespace {

constexpr const char* kIdentifier = "com.example.game";
// The controller finds its activity class by appending this suffix to the application identifier,
// so the class defined here must carry the same combined name.
const std::string kActivityClass = std::string(kIdentifier) + AndroidSDKController::kActivitySuffix;

// Names the recording class answers to. A controller operation that calls a further Java method
// needs its name added here to be recorded.
const std::vector<std::string> kActivityMethods = {"_sdkInit",
                                                   "_sdkLogin",
                                                   "_sdkLogout",
                                                   "_sdkPay",
                                                   "_sdkDashboard",
                                                   "_sdkTrackResourceStarted",
                                                   "_sdkTrackResourceFinished",
                                                   "_sdkTrackStartGame",
                                                   "_sdkRoleChange",
                                                   "_sdkTrackLevelAchieved",
                                                   "_sdkTrackVipAchieved",
                                                   "_sdkLoginToServer",
                                                   "_sdkTrackTutorialFinish",
                                                   "_sdkBack"};

class AndroidSDKControllerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Has to come before any InitSDK under "varnea", which derives the class name from the
        // identifier.
        engine::Application::SetIdentifier(kIdentifier);
        DefineRecordingClass(kActivityClass, kActivityMethods);
        activity = engine::JavaObject::New(kActivityClass);
        // Asking for the same class name again extends the existing definition, so the recording
        // methods stay and the static getter joins them.
        engine::JavaBridge::DefineClass(kActivityClass)
            .StaticMethod(AndroidSDKController::kGetInstance, [this](const engine::JavaArgs&) {
                // Counted so that tests can tell a fresh binding from a reused one.
                ++getInstanceCalls;
                return engine::JavaValue(activity);
            });
        // The object's name is the address that Java messages are sent to, so it must match the
        // one given to SendMessage below.
        controller = engine::GameObject::Create("SDKControl")->AddComponent<AndroidSDKController>();
    }
    void TearDown() override {
        // Lets go of the Java object before the base class resets the bridge it came from.
        activity.reset();
        PlatformFixture::TearDown();
    }
    // The controller bound as the edition `edition` binds it.
    void BindAs(const char* edition) {
        PlatformEdition::SetForTests(edition);
        controller->InitSDK();
        // Binding as "varnea" already records an "_sdkInit()"; dropping it leaves a test with just
        // the calls it makes itself.
        JavaCalls().clear();
    }

    engine::JavaObjectPtr activity;
    int getInstanceCalls = 0;
    AndroidSDKController* controller = nullptr;
};

TEST_F(AndroidSDKControllerTest, BindsTheJavaObjectByEdition) {
    // "varnea": the activity class of the application's identifier, then the Java side's init at once.
    PlatformEdition::SetForTests(Config_Platform::varnea);
    controller->InitSDK();
    EXPECT_EQ(controller->andrJO, activity);
    EXPECT_EQ(getInstanceCalls, 1);
    EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"_sdkInit()"}));
    // The controller needs the class handle only to fetch the instance. The object it keeps does
    // not depend on it.
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0) << "the activity class handle is released";
    // A second InitSDK binds and initialises again.
    controller->InitSDK();
    EXPECT_EQ(getInstanceCalls, 2);
    EXPECT_EQ(JavaCalls().size(), 2u);

    // "tolbrook": the engine's current activity, without the Java side's init.
    engine::JavaBridge::DefineClass("test.platform.PlayerActivity");
    engine::JavaObjectPtr current = engine::JavaObject::New("test.platform.PlayerActivity");
    // A different object from `activity`, so the comparison below proves which source the binding
    // came from.
    engine::JavaBridge::SetCurrentActivity(current);
    JavaCalls().clear();
    PlatformEdition::SetForTests(Config_Platform::tolbrook);
    controller->InitSDK();
    EXPECT_EQ(controller->andrJO, current);
    EXPECT_TRUE(JavaCalls().empty());

    // Any other edition binds nothing.
    PlatformEdition::SetForTests(Config_Platform::quick);
    // The earlier binding is dropped as well: the object bound for "tolbrook" does not linger
    // under an edition that has none.
    controller->InitSDK();
    EXPECT_EQ(controller->andrJO, nullptr);
}

// Goes through a table of operations, each with the Java call and the log line it must cause. The
// lambdas pick the SDKPay overload by their argument count: without arguments it becomes
// "_sdkPay()", with five it passes them on in order.
TEST_F(AndroidSDKControllerTest, EveryOperationCallsItsJavaMethodWithTheArgumentsInOrder) {
    BindAs(Config_Platform::varnea);
    struct Case {
        std::function<void(AndroidSDKController&)> call;
        const char* java;
        const char* logged;
    };
    const Case cases[] = {
        {[](auto& c) { c.SDKInit(); }, "_sdkInit()", "AndroidSDKController.SDKInit"},
        {[](auto& c) { c.SDKLogin(); }, "_sdkLogin()", "AndroidSDKController.SDKLogin"},
        {[](auto& c) { c.SDKLogout(); }, "_sdkLogout()", "AndroidSDKController.SDKLogout"},
        {[](auto& c) { c.SDKPay(); }, "_sdkPay()", "AndroidSDKController.SDKPay"},
        {[](auto& c) { c.SDKPay("o1", "http://pay", "6", "gems", "x"); }, "_sdkPay(o1,http://pay,6,gems,x)",
         "AndroidSDKController.SDKPay   orderId = o1 url = http://pay sum = 6 desc = gems ext = x"},
        {[](auto& c) { c.SDKDashboard(); }, "_sdkDashboard()", "AndroidSDKController.SDKDashboard"},
        {[](auto& c) { c.SDKTrackResourceStarted(); }, "_sdkTrackResourceStarted()", "SDKTrackResourceStarted"},
        {[](auto& c) { c.SDKTrackResourceFinished(); }, "_sdkTrackResourceFinished()", "SDKTrackResourceFinished"},
        {[](auto& c) { c.SDKTrackStartGame("s1"); }, "_sdkTrackStartGame(s1)", "SDKTrackStartGame"},
        {[](auto& c) { c.SDKTrackRoleChange("role"); }, "_sdkRoleChange(role)", "SDKTrackRoleChange"},
        {[](auto& c) { c.SDKTrackLevelAchieved("r", "s", "9"); }, "_sdkTrackLevelAchieved(r,s,9)",
         "SDKTrackLevelAchieved"},
        {[](auto& c) { c.SDKTrackVipAchieved("r", "s", "3"); }, "_sdkTrackVipAchieved(r,s,3)", "SDKTrackVipAchieved"},
        {[](auto& c) { c.SDKLoginToServer("S", "R"); }, "_sdkLoginToServer(S,R)", "SDKLoginToServer"},
        // Role id first on the Java side, the reverse of the operation's parameters.
        {[](auto& c) { c.SDKTrackTutorialFinish("S", "R"); }, "_sdkTrackTutorialFinish(R,S)", "SDKTrackTutorialFinish"},
    };
    for (const Case& c : cases) {
        // Calls and logs are cleared for each row, so a match cannot come from an earlier one.
        JavaCalls().clear();
        ClearLogs();
        c.call(*controller);
        // Comparing with a one-element list also rules out a second, unwanted call.
        EXPECT_EQ(JavaCalls(), (std::vector<std::string>{c.java})) << c.java;
        EXPECT_TRUE(Logged(engine::LogType::Log, c.logged)) << c.java;
    }
}

// InitSDK is never called here, so the operations find no Java object and must return quietly.
TEST_F(AndroidSDKControllerTest, CallsWhileUnboundDoNothing) {
    controller->SDKLogin();
    controller->SDKPay("o", "u", "1", "d", "e");
    // "tolbrook" is the edition that has a back action, so in SDKBack it is the missing object
    // that prevents the call, not the edition.
    PlatformEdition::SetForTests(Config_Platform::tolbrook);
    controller->SDKBack();
    EXPECT_TRUE(JavaCalls().empty());
    EXPECT_EQ(controller->andrJO, nullptr);
}

TEST_F(AndroidSDKControllerTest, EscapeOrReturnGoesBackOnlyInTolbrookAndOncePerFrame) {
    // "tolbrook" binds the current activity, so the recording object is put in that role to have
    // its calls noted.
    engine::JavaBridge::SetCurrentActivity(activity);
    BindAs(Config_Platform::tolbrook);
    RunFrames(1); // the controller starts

    // Escape in one frame and Return in the next give one call each. Both keys in the third frame
    // give one more, and Space gives none, which makes three.
    engine::Input::PressKey(engine::KeyCode::Escape);
    RunFrames(1);
    engine::Input::PressKey(engine::KeyCode::Return);
    RunFrames(1);
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Input::PressKey(engine::KeyCode::Return);
    RunFrames(1);
    engine::Input::PressKey(engine::KeyCode::Space);
    RunFrames(2);
    EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"_sdkBack()", "_sdkBack()", "_sdkBack()"}));

    // "varnea" has no back action: the keys and the operation do nothing.
    BindAs(Config_Platform::varnea);
    // Here the recording object is bound and would note a call, so an empty list means that the
    // edition holds it back.
    engine::Input::PressKey(engine::KeyCode::Escape);
    RunFrames(1);
    engine::Input::PressKey(engine::KeyCode::Return);
    RunFrames(1);
    controller->SDKBack();
    EXPECT_TRUE(JavaCalls().empty());
}

TEST_F(AndroidSDKControllerTest, JavaAnswersReachTheScriptsUnchanged) {
    // The script functions must exist before the messages arrive, since the controller passes the
    // answers on through LuaCaller.
    StartLua();
    engine::JavaBridge::SendMessage("SDKControl", AndroidSDKController::kLoginCallback, "{\"uid\":\"42\"}");
    // An empty answer is still delivered, as an empty string and not as nil, and shows up as
    // "OnSDKLogin:" with nothing after the colon.
    engine::JavaBridge::SendMessage("SDKControl", AndroidSDKController::kLoginCallback, "");
    engine::JavaBridge::SendMessage("SDKControl", AndroidSDKController::kLogoutCallback, "bye;1");
    RunFrames(1);
    // The texts arrive as sent, with quotes, braces and semicolon untouched, and in sending order.
    EXPECT_EQ(ScriptCalls(), "OnSDKLogin:{\"uid\":\"42\"}|OnSDKLogin:|OnSDKLogout:bye;1");
    EXPECT_TRUE(Logged(engine::LogType::Log, "varnea登录返回信息: {\"uid\":\"42\"}"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "varneasdk登出返回信息: bye;1"));
}

TEST_F(AndroidSDKControllerTest, TheScriptsReachTheControllerThroughTheRegistry) {
    BindAs(Config_Platform::varnea);
    StartLua();
    // Scripts get at the controller through this registry entry, which the chunk below reads as
    // Provider.AdrSDK.
    Provider::SetAdrSDK(controller);
    // The two SDKPay calls show that the overload is also chosen by argument count when the call
    // comes from Lua. OnLoginCallback is called directly, so the answer goes from Lua into the
    // controller and back to the script function.
    Lua(R"(
        local sdk = Provider.AdrSDK
        sdk:SDKLogin()
        sdk:SDKPay()
        sdk:SDKPay("o2", "u", "12", "d", "e")
        sdk:SDKTrackTutorialFinish("S", "R")
        sdk:OnLoginCallback("direct")
    )");
    // The tutorial call arrives with its arguments swapped, as in the direct C++ call: "S", "R"
    // becomes (R,S).
    EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"_sdkLogin()", "_sdkPay()", "_sdkPay(o2,u,12,d,e)",
                                                     "_sdkTrackTutorialFinish(R,S)"}));
    EXPECT_EQ(ScriptCalls(), "OnSDKLogin:direct");
    // A Java error becomes a Lua error, not a crash.
    engine::JavaBridge::DefineClass(kActivityClass)
        .Method("_sdkLogout", [](engine::JavaObject&, const engine::JavaArgs&) -> engine::JavaValue {
            // The new body replaces the recording one for the object that is already bound, so no
            // further InitSDK is needed.
            throw engine::JavaException("java.lang.IllegalStateException: not ready");
        });
    // The Java exception is translated at the border to Lua. As the chunk does not catch it, it
    // returns to C++ as a LuaException.
    EXPECT_THROW(Lua("Provider.AdrSDK:SDKLogout()"), luabind::LuaException);
}

} // namespace
} // namespace platform_test
