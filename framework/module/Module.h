#pragma once
// Base of the framework's scene components: registers with ModuleSystem when woken.

#include "engine/core/Behaviour.h"

namespace VovavAzurav {

class Module : public engine::Behaviour {
    ENGINE_TYPE(Module)
public:
    // Registers this component; overrides run this first.
    void Awake() override;
};

} // namespace VovavAzurav
