#pragma once
// The place of one quick-game channel; it holds nothing.

#include "engine/core/Behaviour.h"

class VivoQuickGameController : public engine::Behaviour {
    ENGINE_TYPE(VivoQuickGameController)
};
