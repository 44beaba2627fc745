/*
 * Runs the procedures as one state machine that is created through the FSM manager and owned
 * jointly with it. Initialize must come first: queries and starts go through Machine(), which
 * raises until the machine exists. Shutdown returns the object to that first state.
 */
#include "framework/procedure/ProcedureManager.h"

#include <utility>

#include "framework/fsm/IFsmManager.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::IProcedureManager, "VovavAzurav.IProcedureManager")
ENGINE_REGISTER_TYPE(VovavAzurav::ProcedureManager, "VovavAzurav.ProcedureManager", VovavAzurav::ModuleImp,
                     VovavAzurav::IProcedureManager)

IFsm<IProcedureManager>& ProcedureManager::Machine() const {
    if (_procedureFsm == nullptr) detail::FsmRaise("You must initialize procedure first.");
    return *_procedureFsm;
}

void ProcedureManager::Shutdown() {
    // Both checks let Shutdown run before Initialize, or twice, without effect.
    if (_fsmManager != nullptr && _procedureFsm != nullptr) _fsmManager->DestroyFsm(_procedureFsm);
    _fsmManager = nullptr;
    _procedureFsm = nullptr;
}

ProcedureBase* ProcedureManager::CurrentProcedure() const {
    // A null current state passes through the cast as null.
    return dynamic_cast<ProcedureBase*>(Machine().CurrentState());
}

float ProcedureManager::CurrentProcedureTime() const { return Machine().CurrentStateTime(); }

void ProcedureManager::Initialize(IFsmManager* fsmManager, std::vector<std::unique_ptr<ProcedureBase>> procedures) {
    if (fsmManager == nullptr) detail::FsmRaise("FSM manager is invalid.");
    _fsmManager = fsmManager;
    Fsm<IProcedureManager>::States states;
    states.reserve(procedures.size());
    for (auto& procedure : procedures)
        states.push_back(std::move(procedure));
    // OnInit runs inside this call, before the result is assigned, so during the first Initialize
    // a procedure's OnInit still finds Machine() raising.
    _procedureFsm = _fsmManager->CreateFsm<IProcedureManager>(static_cast<IProcedureManager*>(this), std::move(states));
}

void ProcedureManager::StartProcedure(const engine::Type* procedureType) { Machine().Start(procedureType); }

bool ProcedureManager::HasProcedure(const engine::Type* procedureType) const {
    return Machine().HasState(procedureType);
}

ProcedureBase* ProcedureManager::GetProcedure(const engine::Type* procedureType) const {
    return dynamic_cast<ProcedureBase*>(Machine().GetState(procedureType));
}

} // namespace VovavAzurav
