/*
 * Registers ProcedureBase in the type system as a state over IProcedureManager and hands the five
 * state callbacks on to FsmState unchanged. A derived procedure overrides what it needs and can
 * call this level, which adds no behaviour of its own, to reach the state's.
 */
#include "framework/procedure/ProcedureBase.h"

#include "framework/procedure/IProcedureManager.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ProcedureBase, "VovavAzurav.ProcedureBase",
                     VovavAzurav::FsmState<VovavAzurav::IProcedureManager>)

void ProcedureBase::OnInit(ProcedureOwner* procedureOwner) { FsmState::OnInit(procedureOwner); }

void ProcedureBase::OnEnter(ProcedureOwner* procedureOwner) { FsmState::OnEnter(procedureOwner); }

void ProcedureBase::OnUpdate(ProcedureOwner* procedureOwner, float elapseSeconds, float realElapseSeconds) {
    FsmState::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
}

void ProcedureBase::OnLeave(ProcedureOwner* procedureOwner, bool isShutdown) {
    FsmState::OnLeave(procedureOwner, isShutdown);
}

void ProcedureBase::OnDestroy(ProcedureOwner* procedureOwner) { FsmState::OnDestroy(procedureOwner); }

} // namespace VovavAzurav
