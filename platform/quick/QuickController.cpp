/*
 * Connects the scripts to the channel SDK in both directions. Script calls are logged, packed into
 * the SDK's role and order records where needed, and sent to the one ChannelSdk instance. Results
 * come back later through the listener callbacks, which Start hooks up, so a request made before
 * that has no listener here to answer to. Login, logout and account-switch results go on to Lua as
 * short texts joined with semicolons, while start-up and payment results end in the console.
 */
#include "platform/quick/QuickController.h"

#include "engine/console/Debug.h"
#include "host/LuaCaller.h"

ENGINE_REGISTER_TYPE(QuickController, "QuickController", engine::Behaviour)

namespace {

// These pieces form the texts that the scripts take apart, so both sides have to change together.
// User id "42" with token "abc" becomes "1;42;abc", and a failure with the message "timeout"
// becomes "2;timeout".
constexpr const char* kLoginSucceeded = "1;"; // before user id + ";" + token
constexpr const char* kLoginFailed = "2;";    // before the error message
constexpr const char* kLoggedOut = "1";
constexpr const char* kSeparator = ";";

// A static inside a function is built at the first call, so the holder exists whichever code asks
// for it first.
engine::Ref<QuickController>& InstanceRef() {
    static engine::Ref<QuickController> instance;
    return instance;
}

channelsdk::ChannelSdk& Sdk() { return channelsdk::ChannelSdk::Instance(); }

void Log(const std::string& line) { engine::Debug::Log(line); }

// Ends with a line break, so Describe can chain pairs into rows without adding separators. The
// first name is turned into a std::string because two plain character pointers cannot be added.
std::string Pair(const char* name1, const std::string& value1, const char* name2, const std::string& value2) {
    return std::string(name1) + " = " + value1 + "    " + name2 + " = " + value2 + "\n";
}

// The record's values two per line, then the friend list.
std::string Describe(const channelsdk::GameRoleInfo& role) {
    // The labels follow the scripts' words and not the record's: partyName prints as guildName,
    // and partyId as guildId.
    return Pair("balance", role.gameBalance, "roleId", role.roleId) +
           Pair("roleLevel", role.roleLevel, "roleName", role.roleName) +
           Pair("guildName", role.partyName, "serverId", role.serverId) +
           Pair("serverName", role.serverName, "vipLevel", role.vipLevel) +
           Pair("roleCreateTime", role.roleCreateTime, "gender", role.gameRoleGender) +
           Pair("power", role.gameRolePower, "guildId", role.partyId) +
           Pair("professionId", role.professionId, "profession", role.profession) +
           Pair("guildRoleId", role.partyRoleId, "guildRoleName", role.partyRoleName) +
           "friendList = " + role.friendlist;
}

// The caller supplies the opening text with its trailing dots, so success, failure and cancel
// lines share one layout.
std::string PayLine(const char* what, const channelsdk::PayResult& result) {
    return std::string(what) + result.orderId + "  cpOrderId...." + result.cpOrderId + result.extraParam;
}

} // namespace

QuickController* QuickController::Instance() { return InstanceRef().Get(); }

// The latest controller to awake becomes the one that Instance returns, replacing any earlier one.
void QuickController::Awake() { InstanceRef().Reset(this); }

// From here on the SDK's callbacks reach this object. Awake sets the script-visible instance only,
// so the two are hooked up at different moments.
void QuickController::Start() { Sdk().SetListener(this); }

void QuickController::OnDestroy() {
    // The SDK outlives this component, so it must not keep pointing to it. The comparison matters
    // when another controller has already taken over as listener: clearing without it would cut
    // off the newcomer.
    if (Sdk().listener() == this) Sdk().SetListener(nullptr);
}

// ---- operations for the scripts -------------------------------------------

void QuickController::SDKInit() {
    Log("QuickController.SDKInit");
    Sdk().Init();
}

// Returns without a result; the outcome arrives later in onLoginSuccess or onLoginFailed, which
// pass it to the scripts.
void QuickController::SDKLogin() {
    Log("QuickController.SDKLogin");
    Sdk().Login();
}

void QuickController::SDKLogout() {
    Log("QuickController.SDKLogout");
    Sdk().Logout();
}

// The first half of a two-step exit: this asks the SDK, and the game is ended from onExitSuccess
// once the SDK agrees.
void QuickController::QuickExit() {
    Log("QuickController.QuickExit");
    Sdk().Exit();
}

bool QuickController::HasExtDialog() { return Sdk().IsChannelHasExitDialog(); }

int QuickController::GetChennel() { return Sdk().GetChannelType(); }

// Fills the record shared by the three role reports. The fourteen parameters have the same type,
// so two swapped arguments still compile; check the order against the callers when changing it.
// What the scripts call a guild goes into the SDK's party fields.
channelsdk::GameRoleInfo QuickController::MakeRole(const std::string& blance, const std::string& roleid,
                                                   const std::string& rolelv, const std::string& rolename,
                                                   const std::string& guildname, const std::string& serverid,
                                                   const std::string& servername, const std::string& viplv,
                                                   const std::string& time, const std::string& gender,
                                                   const std::string& power, const std::string& guildid,
                                                   const std::string& professionId, const std::string& profession) {
    channelsdk::GameRoleInfo role;
    role.gameBalance = blance;
    role.roleId = roleid;
    role.roleLevel = rolelv;
    role.roleName = rolename;
    role.partyName = guildname;
    role.serverId = serverid;
    role.serverName = servername;
    role.vipLevel = viplv;
    role.roleCreateTime = time;
    role.gameRoleGender = gender;
    role.gameRolePower = power;
    role.partyId = guildid;
    role.professionId = professionId;
    role.profession = profession;
    // The channel wants a guild role as well; the role itself stands in for it.
    role.partyRoleId = roleid;
    role.partyRoleName = rolename;
    // A fixed text, since the scripts supply no friend list.
    role.friendlist = kFriendList;
    return role;
}

// The report name goes only into the log line, and the flag alone picks the SDK call. Entering and
// updating both pass false, so the log is where the two can be told apart.
void QuickController::ReportRole(const char* report, const channelsdk::GameRoleInfo& role, bool createRole) {
    Log(std::string("QuickController.") + report + "\n" + Describe(role));
    if (createRole) {
        Sdk().CreateRole(role);
    } else {
        Sdk().EnterGame(role);
    }
}

void QuickController::ToCreateRole(const std::string& blance, const std::string& roleid, const std::string& rolelv,
                                   const std::string& rolename, const std::string& guildname,
                                   const std::string& serverid, const std::string& servername, const std::string& viplv,
                                   const std::string& time, const std::string& gender, const std::string& power,
                                   const std::string& guildid, const std::string& professionId,
                                   const std::string& profession) {
    ReportRole("ToCreateRole",
               MakeRole(blance, roleid, rolelv, rolename, guildname, serverid, servername, viplv, time, gender, power,
                        guildid, professionId, profession),
               true);
}

// Takes the same values in the same order as ToCreateRole; what differs is the false flag, which
// leads to EnterGame.
void QuickController::ToEnterGame(const std::string& blance, const std::string& roleid, const std::string& rolelv,
                                  const std::string& rolename, const std::string& guildname,
                                  const std::string& serverid, const std::string& servername, const std::string& viplv,
                                  const std::string& time, const std::string& gender, const std::string& power,
                                  const std::string& guildid, const std::string& professionId,
                                  const std::string& profession) {
    ReportRole("ToEnterGame",
               MakeRole(blance, roleid, rolelv, rolename, guildname, serverid, servername, viplv, time, gender, power,
                        guildid, professionId, profession),
               false);
}

void QuickController::ToUpdateRole(const std::string& blance, const std::string& roleid, const std::string& rolelv,
                                   const std::string& rolename, const std::string& guildname,
                                   const std::string& serverid, const std::string& servername, const std::string& viplv,
                                   const std::string& time, const std::string& gender, const std::string& power,
                                   const std::string& guildid, const std::string& professionId,
                                   const std::string& profession) {
    // An update goes through the enter-game report as well: the channel knows no update of its own.
    ReportRole("ToUpdateRole",
               MakeRole(blance, roleid, rolelv, rolename, guildname, serverid, servername, viplv, time, gender, power,
                        guildid, professionId, profession),
               false);
}

// Builds the order and a role record side by side, as the SDK wants both. MakeRole is not used
// because a payment carries nine role values and has no gender, power, guild id or profession to
// give.
void QuickController::SDKPay(const std::string& goodsid, const std::string& goodsName, const std::string& goodsDesc,
                             const std::string& quantifier, const std::string& ext, int count, const std::string& url,
                             float amount, float price, const std::string& orderid, const std::string& blance,
                             const std::string& roleid, const std::string& rolelv, const std::string& rolename,
                             const std::string& guildname, const std::string& serverid, const std::string& servername,
                             const std::string& viplv, const std::string& time) {
    channelsdk::OrderInfo order;
    order.goodsID = goodsid;
    order.goodsName = goodsName;
    order.goodsDesc = goodsDesc;
    order.quantifier = quantifier;
    order.extrasParams = ext;
    order.count = count;
    // The script's floats are widened to the double fields without a change in value: 6.5 stays
    // 6.5, and a rounding already present in the float is kept.
    order.amount = static_cast<double>(amount);
    order.price = static_cast<double>(price);
    order.callbackUrl = url;
    order.cpOrderID = orderid;

    // Fields not set below keep the defaults of GameRoleInfo, including the friend list and the
    // guild role that MakeRole would fill.
    channelsdk::GameRoleInfo role;
    role.gameBalance = blance;
    role.roleId = roleid;
    role.roleLevel = rolelv;
    role.roleName = rolename;
    role.partyName = guildname;
    role.serverId = serverid;
    role.serverName = servername;
    role.vipLevel = viplv;
    role.roleCreateTime = time;

    // std::to_string prints a float with six decimals, so an amount of 6 appears as 6.000000. The
    // role values are left out of this line.
    Log("QuickController.SDKPay goodsId = " + goodsid + " cpOrderId = " + orderid + " count = " +
        std::to_string(count) + " amount = " + std::to_string(amount) + " price = " + std::to_string(price));
    // The outcome comes back through onPaySuccess, onPayFailed or onPayCancel.
    Sdk().Pay(order, role);
}

// ---- the SDK's callbacks --------------------------------------------------

void QuickController::onInitSuccess() { Log("----初始化成功"); }

void QuickController::onInitFailed(const channelsdk::ErrorMsg& error) { Log("----初始化失败"); }

// The token goes to the scripts but not into the console line, which names the user id alone.
void QuickController::onLoginSuccess(const channelsdk::UserInfo& user) {
    Log("----登录成功  userId...." + user.uid);
    LuaCaller::Instance().CallSDKLogin(kLoginSucceeded + user.uid + kSeparator + user.token);
}

// Sent through the logout route, so a switch to user "42" with token "abc" reaches the scripts as
// "42;abc", where a plain logout is just "1".
void QuickController::onSwitchAccountSuccess(const channelsdk::UserInfo& user) {
    Log("----切换账号成功  userId...." + user.uid);
    // No leading status: the scripts tell a switch from a logout by the text itself.
    LuaCaller::Instance().CallSDKLogout(user.uid + kSeparator + user.token);
}

void QuickController::onLoginFailed(const channelsdk::ErrorMsg& error) {
    Log("----登录失败");
    // Uses the same Lua entry as a success, so the leading "2;" is what marks the failure.
    LuaCaller::Instance().CallSDKLogin(kLoginFailed + error.errMsg);
}

void QuickController::onLogoutSuccess() {
    Log("----登出成功");
    // The bare "1" has no separator in it, which sets it apart from the text of an account switch.
    LuaCaller::Instance().CallSDKLogout(kLoggedOut);
}

void QuickController::onSucceed(const std::string& text) {}

void QuickController::onFailed(const std::string& text) {}

// Like the failed and cancelled cases below, this writes a console line and tells the scripts
// nothing.
void QuickController::onPaySuccess(const channelsdk::PayResult& payResult) {
    Log(PayLine("----支付成功  orderId....", payResult));
}

void QuickController::onPayFailed(const channelsdk::PayResult& payResult) {
    Log(PayLine("----支付失败  orderId....", payResult));
}

void QuickController::onPayCancel(const channelsdk::PayResult& payResult) {
    Log(PayLine("----支付取消  orderId....", payResult));
}

// The second half of QuickExit: the game is ended here, after the SDK has reported its own exit as
// done.
void QuickController::onExitSuccess() { Sdk().ExitGame(); }

void QuickController::onPrivaceAgree() {}

void QuickController::onPrivaceRefuse() {}
