#pragma once
// The demo start scene's only procedure until the start-up chain exists: it logs that it was entered.

#include "framework/procedure/ProcedureBase.h"

class DemoStartProcedure : public VovavAzurav::ProcedureBase {
    ENGINE_TYPE(DemoStartProcedure)
public:
    DemoStartProcedure() = default;

protected:
    // Logs info "DemoStartProcedure entered".
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;
};
