/*
 * Connects the scene component to the state-machine manager: Awake looks the manager up once and
 * stores the pointer, and the header's forwarding calls reach it through Manager().
 */
#include "framework/fsm/FsmModule.h"

#include "framework/fsm/detail/FsmChecks.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::FsmModule, "VovavAzurav.FsmModule", VovavAzurav::Module)

FsmModule* GameModule::Fsm() { return Cached<FsmModule>(Accessor::Fsm); }

void FsmModule::Awake() {
    Module::Awake();
    _fsmManager = ModuleImpSystem::GetModule<IFsmManager>();
    if (_fsmManager == nullptr) Log::Fatal("FSM manager is invalid.");
}

IFsmManager& FsmModule::Manager() const {
    // Tested on each call, so Count() on a module not yet awake raises instead of dereferencing
    // null.
    if (_fsmManager == nullptr) detail::FsmRaise("FSM manager is invalid.");
    return *_fsmManager;
}

} // namespace VovavAzurav
