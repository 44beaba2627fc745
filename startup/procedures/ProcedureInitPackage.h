#pragma once
// Initialises the default asset package, then branches by the resource module's play mode.

#include "startup/procedures/ProcedureBase.h"

class ProcedureInitPackage : public ProcedureBase {
    ENGINE_TYPE(ProcedureInitPackage)
public:
    bool UseNativeDialog() const override { return _useNativeDialog; }

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;

private:
    void StartInit();
    tasks::Task<> InitPackage();
    void Fail(const std::string& error);

    VovavAzurav::ProcedureOwner* _procedureOwner = nullptr;
    bool _useNativeDialog = false;
};
