#pragma once
// Holds the identifiers of one quick-game channel; nothing in the system reads them.

#include <string>

#include "engine/core/Behaviour.h"
#include "platform/quick/QuickGameBuildSettings.h"

class HWQuickGameSdkController : public engine::Behaviour {
    ENGINE_TYPE(HWQuickGameSdkController)
public:
    std::string _appId = QuickGameBuildSettings::HWAppId;         // the channel's application id
    std::string _publicKey = QuickGameBuildSettings::HWPublicKey; // the channel's RSA public key (Base64 DER)
};
