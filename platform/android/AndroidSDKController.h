#pragma once
// The bridge to the Android activity of the "varnea" and "tolbrook" editions, which wraps the edition's
// device SDK. The scripts' calls go to fixed Java method names on the bound activity object; the Java side
// answers login and logout with a message of one text to this component's object ("SDKControl"), handed
// unchanged to the scripts. Sits on the game scene's object "SDKControl"; main thread only.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/device/JavaBridge.h"

class AndroidSDKController : public engine::Behaviour, public engine::IMessageReceiver {
    ENGINE_TYPE(AndroidSDKController)
public:
    static constexpr const char* kActivitySuffix = ".MainActivity"; // after the application identifier
    static constexpr const char* kGetInstance = "getInstance";      // the activity class's static accessor
    static constexpr const char* kLoginCallback = "OnLoginCallback";
    static constexpr const char* kLogoutCallback = "OnLogoutCallback";

    engine::JavaObjectPtr andrJO; // the bound Java object; null until InitSDK binds one

    // Binds by edition: "varnea" the activity class's getInstance() (then SDKInit), "tolbrook" the engine's
    // current activity, any other edition nothing (andrJO becomes null). Java errors propagate.
    void InitSDK();

    // Each writes a console line naming the call, then calls the Java method on andrJO (nothing while
    // unbound). All arguments are texts, passed in the order the Java side expects.
    void SDKInit();
    void SDKLogin();
    void SDKLogout();
    void SDKPay();
    void SDKPay(const std::string& orderId, const std::string& url, const std::string& sum, const std::string& desc,
                const std::string& ext);
    void SDKDashboard();
    void SDKTrackResourceStarted();
    void SDKTrackResourceFinished();
    void SDKTrackStartGame(const std::string& serverid);
    void SDKTrackRoleChange(const std::string& str);
    void SDKTrackLevelAchieved(const std::string& roleid, const std::string& serverid, const std::string& lv);
    void SDKTrackVipAchieved(const std::string& roleid, const std::string& serverid, const std::string& vip);
    void SDKLoginToServer(const std::string& serverId, const std::string& roleid);
    // The Java side takes the role id first.
    void SDKTrackTutorialFinish(const std::string& serverId, const std::string& roleid);
    // The back action; only the "tolbrook" edition has one, every other edition does nothing.
    void SDKBack();

    // Answers of the Java side: logged, then handed unchanged to "_G.OnSDKLogin" / "_G.OnSDKLogout".
    void OnLoginCallback(const std::string& message);
    void OnLogoutCallback(const std::string& message);

    // Escape, else Return, going down this frame: one SDKBack.
    void Update() override;
    // The Java side's messages by name (OnLoginCallback, OnLogoutCallback).
    bool ReceiveMessage(const std::string& method, const std::string& text) override;

private:
    template <class... A> void CallJava(const char* method, A&&... args);
};
