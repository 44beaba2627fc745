#pragma once
// The system's side of the channel-aggregator SDK in the "quick" edition: listens to the SDK's callbacks,
// turns login and logout results into texts for the scripts ("_G.OnSDKLogin", "_G.OnSDKLogout") and
// offers the scripts the SDK's operations with flat text arguments. Payment results are only logged.
// Main thread only.

#include <string>

#include "engine/core/Behaviour.h"
#include "packages/channelsdk/ChannelSdk.h"

class QuickController : public engine::Behaviour, public channelsdk::ChannelListener {
    ENGINE_TYPE(QuickController)
public:
    static constexpr const char* kFriendList = "无"; // the friend list of every role report

    // The last woken controller; null before one wakes and once it is destroyed.
    static QuickController* Instance();

    void SDKInit();
    void SDKLogin();
    void SDKLogout();
    // The channel's exit flow.
    void QuickExit();
    // Whether the channel has its own exit dialog.
    bool HasExtDialog();
    // The channel type number.
    int GetChennel();

    // Role reports: ToCreateRole through the SDK's create-role operation; ToEnterGame and ToUpdateRole
    // through its enter-game operation.
    void ToCreateRole(const std::string& blance, const std::string& roleid, const std::string& rolelv,
                      const std::string& rolename, const std::string& guildname, const std::string& serverid,
                      const std::string& servername, const std::string& viplv, const std::string& time,
                      const std::string& gender, const std::string& power, const std::string& guildid,
                      const std::string& professionId, const std::string& profession);
    void ToEnterGame(const std::string& blance, const std::string& roleid, const std::string& rolelv,
                     const std::string& rolename, const std::string& guildname, const std::string& serverid,
                     const std::string& servername, const std::string& viplv, const std::string& time,
                     const std::string& gender, const std::string& power, const std::string& guildid,
                     const std::string& professionId, const std::string& profession);
    void ToUpdateRole(const std::string& blance, const std::string& roleid, const std::string& rolelv,
                      const std::string& rolename, const std::string& guildname, const std::string& serverid,
                      const std::string& servername, const std::string& viplv, const std::string& time,
                      const std::string& gender, const std::string& power, const std::string& guildid,
                      const std::string& professionId, const std::string& profession);
    // A purchase: an order record (amount and price widened to double) and a role record of the nine role
    // values given.
    void SDKPay(const std::string& goodsid, const std::string& goodsName, const std::string& goodsDesc,
                const std::string& quantifier, const std::string& ext, int count, const std::string& url, float amount,
                float price, const std::string& orderid, const std::string& blance, const std::string& roleid,
                const std::string& rolelv, const std::string& rolename, const std::string& guildname,
                const std::string& serverid, const std::string& servername, const std::string& viplv,
                const std::string& time);

    // The role record of a role report, member by member from the parameters.
    static channelsdk::GameRoleInfo MakeRole(const std::string& blance, const std::string& roleid,
                                             const std::string& rolelv, const std::string& rolename,
                                             const std::string& guildname, const std::string& serverid,
                                             const std::string& servername, const std::string& viplv,
                                             const std::string& time, const std::string& gender,
                                             const std::string& power, const std::string& guildid,
                                             const std::string& professionId, const std::string& profession);

    // Becomes Instance.
    void Awake() override;
    // Registers with the SDK as its listener.
    void Start() override;
    // Stops being the SDK's listener, so no callback reaches a destroyed controller.
    void OnDestroy() override;

    // ---- the SDK's callbacks ----
    void onInitSuccess() override;
    void onInitFailed(const channelsdk::ErrorMsg& error) override;
    void onLoginSuccess(const channelsdk::UserInfo& user) override;
    void onSwitchAccountSuccess(const channelsdk::UserInfo& user) override;
    void onLoginFailed(const channelsdk::ErrorMsg& error) override;
    void onLogoutSuccess() override;
    void onSucceed(const std::string& text) override;
    void onFailed(const std::string& text) override;
    void onPaySuccess(const channelsdk::PayResult& payResult) override;
    void onPayFailed(const channelsdk::PayResult& payResult) override;
    void onPayCancel(const channelsdk::PayResult& payResult) override;
    void onExitSuccess() override;
    void onPrivaceAgree() override;
    void onPrivaceRefuse() override;

private:
    void ReportRole(const char* report, const channelsdk::GameRoleInfo& role, bool createRole);
};
