#pragma once
// Base of the procedures: the states of the procedure machine, whose owner is the procedure manager.
// A procedure class is registered with ProcedureBase as its base, so that ProcedureModule can build it by name:
// ENGINE_REGISTER_TYPE(MyProcedure, "MyProcedure", VovavAzurav::ProcedureBase).

#include "framework/fsm/FsmState.h"

namespace VovavAzurav {

class IProcedureManager;

// The machine a procedure runs in.
using ProcedureOwner = IFsm<IProcedureManager>;

class ProcedureBase : public FsmState<IProcedureManager> {
    ENGINE_TYPE(ProcedureBase)
protected:
    // Only derived procedures are made.
    ProcedureBase() = default;

    void OnInit(ProcedureOwner* procedureOwner) override;
    void OnEnter(ProcedureOwner* procedureOwner) override;
    void OnUpdate(ProcedureOwner* procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner* procedureOwner, bool isShutdown) override;
    void OnDestroy(ProcedureOwner* procedureOwner) override;
};

} // namespace VovavAzurav
