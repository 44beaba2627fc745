#pragma once
// Holds the identifiers of one quick-game channel; nothing in the system reads or sets them.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/quick/QuickGameBuildSettings.h"

class MiQuickGameController : public engine::Behaviour {
    ENGINE_TYPE(MiQuickGameController)
public:
    std::string appId = QuickGameBuildSettings::MiAppId; // the channel's application id
    int64_t accountId = 0;
    std::string sessionId;
};
