#pragma once
// The device-SDK calls of an iOS build. This build has no iOS SDK: every operation returns at once and
// does nothing, so the scripts and the start-up chain can call them on any edition.

#include <string>

#include "engine/core/Behaviour.h"

class IosSDKController : public engine::Behaviour {
    ENGINE_TYPE(IosSDKController)
public:
    void InitSDK() {}
    void SDKLogin() {}
    void SDKLogout() {}
    void SDKPay(const std::string& url, const std::string& orderId, const std::string& ext, const std::string& price,
                const std::string& desc, const std::string& productId) {}
    void SDKDashboard() {}
    void SDKTrackResourceStarted() {}
    void SDKTrackResourceFinished() {}
    void SDKTrackStartGame(const std::string& serverid) {}
    void SDKTrackLevelAchieved(const std::string& level) {}
    void SDKTrackVipAchieved(const std::string& vip) {}
    void SDKLoginToServer(const std::string& serverId, const std::string& serverName, const std::string& roleid,
                          const std::string& rolename, const std::string& lv) {}
    // trackId: an IosSDKTrackId member's name; paraNum: the count of the parameters that follow.
    void SDKTracking(const std::string& trackId, const std::string& paraNum, const std::string& para1,
                     const std::string& para2, const std::string& accountId, const std::string& roleId,
                     const std::string& roleName, const std::string& roleLv, const std::string& vipLv,
                     const std::string& serverId, const std::string& serverName) {}
    void OnLoginCallback(const std::string& message) {}
    void OnLogoutCallback(const std::string& message) {}
    void OnPaySuccess(const std::string& message) {}
};
