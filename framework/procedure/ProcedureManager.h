#pragma once
// The implementation module behind the procedures; not updated itself (FsmManager drives the machine).

#include <memory>
#include <vector>

#include "framework/fsm/IFsm.h"
#include "framework/module/ModuleImp.h"
#include "framework/procedure/IProcedureManager.h"

namespace VovavAzurav {

class ProcedureManager : public ModuleImp, public IProcedureManager {
    ENGINE_TYPE(ProcedureManager)
public:
    // The lowest of the framework: shut down before FsmManager.
    static constexpr int ProcedureManagerPriority = -2;

    using IProcedureManager::GetProcedure;
    using IProcedureManager::HasProcedure;
    using IProcedureManager::StartProcedure;

    int Priority() const override { return ProcedureManagerPriority; }
    void Update(float, float) override {}
    // Destroys the procedure machine through the kept manager, then forgets both.
    void Shutdown() override;

    ProcedureBase* CurrentProcedure() const override;
    float CurrentProcedureTime() const override;
    void Initialize(IFsmManager* fsmManager, std::vector<std::unique_ptr<ProcedureBase>> procedures) override;
    void StartProcedure(const engine::Type* procedureType) override;
    bool HasProcedure(const engine::Type* procedureType) const override;
    ProcedureBase* GetProcedure(const engine::Type* procedureType) const override;

private:
    IFsm<IProcedureManager>& Machine() const;

    IFsmManager* _fsmManager = nullptr;                     // borrowed; owned by ModuleImpSystem
    std::shared_ptr<IFsm<IProcedureManager>> _procedureFsm; // shared with the FSM manager
};

} // namespace VovavAzurav
