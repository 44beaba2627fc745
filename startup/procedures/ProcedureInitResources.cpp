/*
 * Holds the offline start-up for a fixed wait, then moves on to the preload. The coroutine only
 * sets m_InitResourcesComplete; OnUpdate polls it and makes the state change.
 */
#include "startup/procedures/ProcedureInitResources.h"

#include "framework/log/Log.h"
#include "packages/tasks/Tasks.h"
#include "startup/procedures/ProcedurePreload.h"

ENGINE_REGISTER_TYPE(ProcedureInitResources, "ProcedureInitResources", ::ProcedureBase)

void ProcedureInitResources::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    // Nothing in the step can fail but the wait; a fault is only logged.
    StartStep(InitResources(), nullptr);
}

tasks::Task<> ProcedureInitResources::InitResources() {
    co_await tasks::Delay(kInitSeconds);
    m_InitResourcesComplete = true;
    VovavAzurav::Log::Info("Init resources complete.");
}

void ProcedureInitResources::OnUpdate(VovavAzurav::ProcedureOwner* procedureOwner, float elapseSeconds,
                                      float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // The change is made here because the update is handed the owner, which the coroutine does not
    // have.
    if (m_InitResourcesComplete) ChangeState<ProcedurePreload>(procedureOwner);
}
