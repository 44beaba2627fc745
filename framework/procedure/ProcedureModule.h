#pragma once
// The scene component that builds the procedures named in its settings and runs the entrance one.
// Scene settings: "availableProcedureTypeNames" (full type names of the procedures, in order) and
// "entranceProcedureTypeName" (one of them); there are no defaults.

#include <memory>
#include <string>
#include <vector>

#include "framework/module/Module.h"
#include "framework/procedure/IProcedureManager.h"
#include "packages/tasks/Tasks.h"

namespace VovavAzurav {

class ProcedureModule : public Module {
    ENGINE_TYPE(ProcedureModule)
public:
    void LoadSettings(const engine::Settings& settings) override;
    // Registers, then fetches the manager (creating ProcedureManager); none logs fatal "Procedure manager is
    // invalid.".
    void Awake() override;
    // Builds and initialises the procedures now (every OnInit runs in this frame) and enters the entrance
    // procedure at the end of this frame. A name that resolves to no procedure type, a type that cannot be made
    // or is not a procedure, or a missing entrance is logged as an error and start-up stops there.
    void Start() override;

    // The current procedure; null without a manager. Raises before the procedures are initialised.
    ProcedureBase* CurrentProcedure() const;
    // Seconds in the current procedure; 0 without a manager. Raises before the procedures are initialised.
    float CurrentProcedureTime() const;
    template <class P> bool HasProcedure() const { return _procedureManager->template HasProcedure<P>(); }
    bool HasProcedure(const engine::Type* procedureType) const {
        return _procedureManager->HasProcedure(procedureType);
    }
    template <class P> P* GetProcedure() const { return _procedureManager->template GetProcedure<P>(); }
    ProcedureBase* GetProcedure(const engine::Type* procedureType) const {
        return _procedureManager->GetProcedure(procedureType);
    }

    // Replaces the procedure machine with one made of `procedures` and enters the first of them. Raises
    // "RestartProcedure Failed procedures is invalid." for an empty list; false when no procedure machine
    // existed (nothing is changed then).
    bool RestartProcedure(std::vector<std::unique_ptr<ProcedureBase>> procedures);

    // A procedure reference kept for the start-up chain (borrowed); nothing here reads it.
    ProcedureBase* ProcedureCreateDownloader() const { return _procedureCreateDownloader; }
    void SetProcedureCreateDownloader(ProcedureBase* value) { _procedureCreateDownloader = value; }

    const std::vector<std::string>& AvailableProcedureTypeNames() const { return availableProcedureTypeNames; }
    const std::string& EntranceProcedureTypeName() const { return entranceProcedureTypeName; }

private:
    IProcedureManager& Manager() const;
    tasks::Task<> RunStartRoutine();

    IProcedureManager* _procedureManager = nullptr; // owned by ModuleImpSystem
    // The entrance procedure's class: the procedure object itself belongs to the machine.
    const engine::Type* _entranceProcedure = nullptr;
    std::vector<std::string> availableProcedureTypeNames;
    std::string entranceProcedureTypeName;
    ProcedureBase* _procedureCreateDownloader = nullptr;
};

} // namespace VovavAzurav
