#pragma once
// A local stand-in of the channel-aggregator SDK: one client library that wraps the login, logout,
// payment, role reporting and exit dialog of many app stores. The game registers one listener; every
// operation records itself and answers as scripted (Answers) through the listener, on the main thread at
// the early update of a later frame, as the real SDK answers from its own callbacks.
//
//   channelsdk::ChannelSdk& sdk = channelsdk::ChannelSdk::Instance();
//   sdk.SetListener(&myListener);
//   sdk.answers().login = channelsdk::Outcome::Fail;
//   sdk.Login(); // next frame: myListener.onLoginFailed(...)

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace channelsdk {

// A channel user after login.
struct UserInfo {
    std::string uid;
    std::string userName;
    std::string token;
};

// An error that the channel reports.
struct ErrorMsg {
    std::string errMsg;
};

// The result of a payment.
struct PayResult {
    std::string orderId;    // the channel's order id
    std::string cpOrderId;  // the game's order id
    std::string extraParam; // the order's extra parameters, as given
};

// A role as the game reports it to the channel. Every member is text; missing ones stay empty.
struct GameRoleInfo {
    std::string gameBalance;
    std::string roleId;
    std::string roleLevel;
    std::string roleName;
    std::string partyName;
    std::string serverId;
    std::string serverName;
    std::string vipLevel;
    std::string roleCreateTime;
    std::string gameRoleGender;
    std::string gameRolePower;
    std::string partyId;
    std::string professionId;
    std::string profession;
    std::string partyRoleId;
    std::string partyRoleName;
    std::string friendlist;
};

// A purchase order.
struct OrderInfo {
    std::string goodsID;
    std::string goodsName;
    std::string goodsDesc;
    std::string quantifier;
    std::string cpOrderID;
    std::string callbackUrl;
    std::string extrasParams;
    double price = 0;  // unit price
    double amount = 0; // total
    int32_t count = 0; // units
};

// The SDK's callbacks, in the order of its virtual slots. Called on the main thread.
class ChannelListener {
public:
    virtual ~ChannelListener() = default;
    virtual void onInitSuccess() = 0;
    virtual void onInitFailed(const ErrorMsg& error) = 0;
    virtual void onLoginSuccess(const UserInfo& user) = 0;
    virtual void onSwitchAccountSuccess(const UserInfo& user) = 0;
    virtual void onLoginFailed(const ErrorMsg& error) = 0;
    virtual void onLogoutSuccess() = 0;
    virtual void onSucceed(const std::string& text) = 0; // a role report went through (text: its kind)
    virtual void onFailed(const std::string& text) = 0;  // a role report failed (text: the reason)
    virtual void onPaySuccess(const PayResult& payResult) = 0;
    virtual void onPayFailed(const PayResult& payResult) = 0;
    virtual void onPayCancel(const PayResult& payResult) = 0;
    virtual void onExitSuccess() = 0; // the player confirmed the channel's exit dialog
    virtual void onPrivaceAgree() = 0;
    virtual void onPrivaceRefuse() = 0;
};

// How the stand-in answers one kind of operation.
enum class Outcome {
    Succeed = 0, // the success callback
    Fail = 1,    // the failure callback
    Cancel = 2,  // payments: the cancel callback; elsewhere as Silent
    Silent = 3,  // no callback at all (a channel that never answers)
};

// The script of the stand-in's answers. The defaults let a game log in and pay without any setup.
struct Answers {
    static constexpr const char* kDefaultUid = "10001";
    static constexpr const char* kDefaultUserName = "player";
    static constexpr const char* kDefaultToken = "token-10001";

    Outcome init = Outcome::Succeed;
    std::string initError = "init failed";
    Outcome login = Outcome::Succeed;
    UserInfo user{kDefaultUid, kDefaultUserName, kDefaultToken}; // who logs in
    std::string loginError = "login failed";
    Outcome logout = Outcome::Succeed; // Fail and Cancel act as Silent: there is no logout failure callback
    Outcome pay = Outcome::Succeed;
    Outcome roleReport = Outcome::Succeed;
    std::string roleReportError = "role report failed";
    Outcome exit = Outcome::Succeed; // Succeed: the player confirms the exit dialog
    bool hasExitDialog = false;      // IsChannelHasExitDialog
    int32_t channelType = 0;         // GetChannelType

    // Reads the answers from JSON text, keys as the members ("init": "Fail", "user": {"uid": ...},
    // "hasExitDialog": true ...); missing keys keep the defaults. Throws std::invalid_argument naming a bad
    // key or value.
    static Answers FromJson(std::string_view json);
};

// One operation the game called, as recorded.
struct Call {
    std::string operation; // "Init", "Login", "Logout", "Pay", "CreateRole", "EnterGame", "Exit", "ExitGame"
    GameRoleInfo role;     // Pay, CreateRole, EnterGame
    OrderInfo order;       // Pay
};

class ChannelSdk {
public:
    static constexpr const char* kCreateRole = "CreateRole"; // onSucceed's text after a created-role report
    static constexpr const char* kEnterGame = "EnterGame";   // onSucceed's text after an enter-game report
    static constexpr const char* kOrderIdPrefix = "order-";  // the channel's order ids: prefix + a number

    // The single instance.
    static ChannelSdk& Instance();

    // The listener that receives every callback (borrowed; null: callbacks are dropped). Main thread.
    void SetListener(ChannelListener* listener);
    ChannelListener* listener() const { return m_listener; }

    void Init();
    void Login();
    void Logout();
    void Pay(const OrderInfo& order, const GameRoleInfo& role);
    void CreateRole(const GameRoleInfo& role);
    void EnterGame(const GameRoleInfo& role);
    // The channel's exit flow: with an exit answer of Succeed the player confirms and onExitSuccess follows.
    void Exit();
    // Ends the application (engine::Application::Quit).
    void ExitGame();
    bool IsChannelHasExitDialog() const;
    int32_t GetChannelType() const;

    // ---- scripting (tests, the demo) ----
    Answers& answers() { return m_answers; }
    // The operations called so far, oldest first.
    const std::vector<Call>& calls() const { return m_calls; }
    // Queues a callback of the channel's own (an account switch from its floating window, a privacy
    // answer). Thread-safe; delivered like every answer.
    void Post(std::function<void(ChannelListener&)> callback);
    // Delivers the queued callbacks to the current listener (main thread; the frame loop calls it).
    void Deliver();
    size_t PendingCallbacks() const;
    // Default answers, no calls, no listener, nothing queued; order numbering from 1.
    void Reset();

private:
    ChannelSdk() = default;
    void Record(std::string operation, const GameRoleInfo& role = {}, const OrderInfo& order = {});
    void ReportRole(const char* kind);

    ChannelListener* m_listener = nullptr;
    Answers m_answers;
    std::vector<Call> m_calls;
    int m_nextOrder = 1;
    mutable std::mutex m_queueMutex; // Post may come from any thread
    std::vector<std::function<void(ChannelListener&)>> m_queue;
};

} // namespace channelsdk
