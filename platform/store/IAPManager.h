#pragma once
// The place of in-app purchases; purchases go through the device and channel SDK bridges, so it holds
// nothing and does nothing.

#include "engine/core/Behaviour.h"

class IAPManager : public engine::Behaviour {
    ENGINE_TYPE(IAPManager)
};
