#pragma once
// The offline-package mode's step (the system always reports the host mode, so it is not entered there).

#include "startup/procedures/ProcedureBase.h"

class ProcedureInitResources : public ProcedureBase {
    ENGINE_TYPE(ProcedureInitResources)
public:
    static constexpr float kInitSeconds = 1.0f;

    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;
    void OnUpdate(VovavAzurav::ProcedureOwner* procedureOwner, float elapseSeconds, float realElapseSeconds) override;

private:
    tasks::Task<> InitResources();

    bool m_InitResourcesComplete = false;
};
