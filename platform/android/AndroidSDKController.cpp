/*
 * Forwards script calls to methods of one bound Java object and carries the Java side's answers
 * back to Lua. InitSDK chooses that object by the edition key, so it has to run first; until then
 * a call gets no further than its console line. The operations share one path, from LogCall to
 * CallJava, which drops the call when nothing is bound. Answers arrive by name in ReceiveMessage
 * and leave through LuaCaller, while Update turns key presses into the back action.
 */
#include "platform/android/AndroidSDKController.h"

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/console/Debug.h"
#include "host/LuaCaller.h"
#include "platform/PlatformEdition.h"
#include "startup/config/ConfigKeys.h"

ENGINE_REGISTER_TYPE(AndroidSDKController, "AndroidSDKController", engine::Behaviour)

namespace {

constexpr const char* kLogPrefix = "AndroidSDKController.";

void LogCall(const std::string& operation) { engine::Debug::Log(kLogPrefix + operation); }

} // namespace

// Passes the arguments on with their types and value categories kept, so the operations can send
// none, one or several texts through the same null check. The template is defined in this source
// file, so it can be instantiated only from here.
template <class... A> void AndroidSDKController::CallJava(const char* method, A&&... args) {
    // Unbound (before InitSDK, or in an edition without an activity of its own): nothing to call.
    if (andrJO == nullptr) return;
    andrJO->Call(method, std::forward<A>(args)...);
}

// May be called again: the branch taken replaces andrJO, so the binding follows the key in force
// at the latest call.
void AndroidSDKController::InitSDK() {
    const std::string& edition = PlatformEdition::Key();
    if (edition == Config_Platform::varnea) {
        // The class name is derived from the application identifier: "com.example.game" gives
        // "com.example.game.MainActivity". An activity in another package would not be found this
        // way.
        engine::JavaClass activity(engine::Application::identifier() + kActivitySuffix);
        // If the Java call throws, the assignment does not happen, so andrJO keeps what it held
        // before and SDKInit is not reached.
        andrJO = activity.CallStaticResult<engine::JavaObjectPtr>(kGetInstance);
        // Has to follow the assignment, because CallJava would drop "_sdkInit" while andrJO is
        // null. The tolbrook branch makes no such call, so there SDKInit is left to the caller.
        SDKInit();
    } else if (edition == Config_Platform::tolbrook) {
        andrJO = engine::JavaBridge::CurrentActivity();
    } else {
        // Clearing the handle also undoes an earlier binding, so later operations log and go no
        // further.
        andrJO = nullptr;
    }
}

void AndroidSDKController::SDKInit() {
    LogCall("SDKInit");
    CallJava("_sdkInit");
}

void AndroidSDKController::SDKLogin() {
    LogCall("SDKLogin");
    CallJava("_sdkLogin");
}

void AndroidSDKController::SDKLogout() {
    LogCall("SDKLogout");
    CallJava("_sdkLogout");
}

// Uses the same Java method name as the five-text form; the two calls differ only in their
// arguments.
void AndroidSDKController::SDKPay() {
    LogCall("SDKPay");
    CallJava("_sdkPay");
}

void AndroidSDKController::SDKPay(const std::string& orderId, const std::string& url, const std::string& sum,
                                  const std::string& desc, const std::string& ext) {
    LogCall("SDKPay   orderId = " + orderId + " url = " + url + " sum = " + sum + " desc = " + desc + " ext = " + ext);
    CallJava("_sdkPay", orderId, url, sum, desc, ext);
}

void AndroidSDKController::SDKDashboard() {
    LogCall("SDKDashboard");
    CallJava("_sdkDashboard");
}

void AndroidSDKController::SDKTrackResourceStarted() {
    LogCall("SDKTrackResourceStarted");
    CallJava("_sdkTrackResourceStarted");
}

void AndroidSDKController::SDKTrackResourceFinished() {
    LogCall("SDKTrackResourceFinished");
    CallJava("_sdkTrackResourceFinished");
}

void AndroidSDKController::SDKTrackStartGame(const std::string& serverid) {
    LogCall("SDKTrackStartGame");
    CallJava("_sdkTrackStartGame", serverid);
}

void AndroidSDKController::SDKTrackRoleChange(const std::string& str) {
    LogCall("SDKTrackRoleChange");
    // This Java name has no "Track" in it, unlike those of the other tracking calls, so it cannot
    // be derived from the C++ name.
    CallJava("_sdkRoleChange", str);
}

void AndroidSDKController::SDKTrackLevelAchieved(const std::string& roleid, const std::string& serverid,
                                                 const std::string& lv) {
    LogCall("SDKTrackLevelAchieved");
    CallJava("_sdkTrackLevelAchieved", roleid, serverid, lv);
}

void AndroidSDKController::SDKTrackVipAchieved(const std::string& roleid, const std::string& serverid,
                                               const std::string& vip) {
    LogCall("SDKTrackVipAchieved");
    CallJava("_sdkTrackVipAchieved", roleid, serverid, vip);
}

void AndroidSDKController::SDKLoginToServer(const std::string& serverId, const std::string& roleid) {
    LogCall("SDKLoginToServer");
    CallJava("_sdkLoginToServer", serverId, roleid);
}

void AndroidSDKController::SDKTrackTutorialFinish(const std::string& serverId, const std::string& roleid) {
    LogCall("SDKTrackTutorialFinish");
    // Role id first: the reverse of this operation's parameters and of "_sdkLoginToServer".
    CallJava("_sdkTrackTutorialFinish", roleid, serverId);
}

void AndroidSDKController::SDKBack() {
    // Tested before the log line, so key presses in other editions leave no trace in the console.
    // The key is read afresh here and does not depend on what InitSDK bound.
    if (PlatformEdition::Key() != Config_Platform::tolbrook) return;
    LogCall("SDKBack");
    CallJava("_sdkBack");
}

// Reached from ReceiveMessage and also bound for scripts, so a script can feed in a login answer
// by the same route.
void AndroidSDKController::OnLoginCallback(const std::string& message) {
    engine::Debug::Log("varnea登录返回信息: " + message);
    LuaCaller::Instance().CallSDKLogin(message);
}

void AndroidSDKController::OnLogoutCallback(const std::string& message) {
    engine::Debug::Log("varneasdk登出返回信息: " + message);
    LuaCaller::Instance().CallSDKLogout(message);
}

void AndroidSDKController::Update() {
    // The two keys share one condition, so both going down in the same frame still give a single
    // SDKBack.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Return))
        SDKBack();
}

// Matches the name exactly, case included, and returns true once the text has been handed on.
bool AndroidSDKController::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == kLoginCallback) {
        OnLoginCallback(text);
        return true;
    }
    if (method == kLogoutCallback) {
        OnLogoutCallback(text);
        return true;
    }
    // False tells the sender that this component does not know the message; nothing is logged or
    // called.
    return false;
}
