#pragma once
// Base of implementation modules: plain objects that do the work behind a component.

#include "engine/core/Type.h"

namespace VovavAzurav {

class ModuleImp : public engine::Reflected {
    ENGINE_TYPE(ModuleImp)
public:
    // Higher runs earlier in the update pass and is shut down later.
    virtual int Priority() const { return 0; }
    // Called every frame for types marked with UpdateModuleAttribute; times in seconds.
    virtual void Update(float elapseSeconds, float realElapseSeconds) {}
    virtual void Shutdown() = 0;
};

// Type flag that marks an implementation updated every frame (inherited by subclasses):
// ENGINE_TYPE_FLAG(VovavAzurav::FsmManager, VovavAzurav::UpdateModuleAttribute)
inline constexpr const char* UpdateModuleAttribute = "UpdateModule";

} // namespace VovavAzurav
