/*
 * Registers DemoStartProcedure under its own name as a ProcedureBase type; entering it runs the
 * base handling first, then logs one line.
 */
#include "startup/DemoProcedure.h"

#include "framework/log/Log.h"
#include "framework/procedure/IProcedureManager.h"

ENGINE_REGISTER_TYPE(DemoStartProcedure, "DemoStartProcedure", VovavAzurav::ProcedureBase)

void DemoStartProcedure::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    VovavAzurav::Log::Info("DemoStartProcedure entered");
}
