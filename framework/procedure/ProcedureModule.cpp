/*
 * Turns the type names from the scene settings into procedure objects and hands them to the
 * procedure manager, which runs them. LoadSettings must have filled the names and Awake fetched
 * the manager before Start launches the routine that builds, initialises and, at the end of the
 * frame, enters the entrance procedure. RestartProcedure swaps the running machine for a new set
 * without using the settings.
 */
#include "framework/procedure/ProcedureModule.h"

#include <utility>

#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/fsm/IFsmManager.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/utility/UtilityAssembly.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ProcedureModule, "VovavAzurav.ProcedureModule", VovavAzurav::Module)

ProcedureModule* GameModule::Procedure() { return Cached<ProcedureModule>(Accessor::Procedure); }

void ProcedureModule::LoadSettings(const engine::Settings& settings) {
    settings.Get("availableProcedureTypeNames", availableProcedureTypeNames);
    settings.Get("entranceProcedureTypeName", entranceProcedureTypeName);
}

void ProcedureModule::Awake() {
    Module::Awake();
    _procedureManager = ModuleImpSystem::GetModule<IProcedureManager>();
    if (_procedureManager == nullptr) Log::Fatal("Procedure manager is invalid.");
}

IProcedureManager& ProcedureModule::Manager() const {
    if (_procedureManager == nullptr) detail::FsmRaise("Procedure manager is invalid.");
    return *_procedureManager;
}

void ProcedureModule::Start() { tasks::StartRoutine(this, RunStartRoutine()); }

tasks::Task<> ProcedureModule::RunStartRoutine() {
    std::vector<std::unique_ptr<ProcedureBase>> procedures;
    // With room reserved, emplace_back below does not allocate, so the raw pointer released just
    // before it can not be lost to a failed allocation.
    procedures.reserve(availableProcedureTypeNames.size());
    _entranceProcedure = nullptr;
    for (const std::string& name : availableProcedureTypeNames) {
        const engine::Type* type = Utility::Assembly::GetType(name);
        if (type == nullptr) {
            Log::Error("Can not find procedure type '{0}'.", name);
            // Leaving here destroys the procedures built so far; the manager has not been touched
            // yet.
            co_return;
        }
        std::unique_ptr<engine::Reflected> instance = type->CreateInstance();
        if (instance == nullptr) {
            Log::Error("Can not create procedure instance '{0}'.", name);
            co_return;
        }
        // The instance keeps ownership during the cast, so an object of the wrong kind is
        // destroyed on return. It is released only once the cast has succeeded.
        auto* procedure = dynamic_cast<ProcedureBase*>(instance.get());
        if (procedure == nullptr) {
            // A type of another kind is no procedure either: start-up stops here as for a missing one.
            Log::Error("Procedure type '{0}' is invalid.", name);
            co_return;
        }
        instance.release();
        procedures.emplace_back(procedure);
        // The match is on the exact name. The class is kept rather than the object, because
        // StartProcedure looks a state up by type and the objects move to the machine.
        if (name == entranceProcedureTypeName) _entranceProcedure = &procedure->GetType();
    }
    if (_entranceProcedure == nullptr) {
        Log::Error("Entrance procedure is invalid.");
        co_return;
    }
    _procedureManager->Initialize(ModuleImpSystem::GetModule<IFsmManager>(), std::move(procedures));
    co_await tasks::WaitForEndOfFrame();
    _procedureManager->StartProcedure(_entranceProcedure);
}

ProcedureBase* ProcedureModule::CurrentProcedure() const {
    return _procedureManager != nullptr ? _procedureManager->CurrentProcedure() : nullptr;
}

float ProcedureModule::CurrentProcedureTime() const {
    return _procedureManager != nullptr ? _procedureManager->CurrentProcedureTime() : 0.0f;
}

bool ProcedureModule::RestartProcedure(std::vector<std::unique_ptr<ProcedureBase>> procedures) {
    if (procedures.empty()) throw VovavAzuravException("RestartProcedure Failed procedures is invalid.");
    IFsmManager* fsmManager = ModuleImpSystem::GetModule<IFsmManager>();
    // The old machine has to go before Initialize creates another for the same owner type. When
    // there was none, the passed procedures are simply destroyed on return.
    if (!fsmManager->DestroyFsm<IProcedureManager>()) return false;
    // The type is read before the move below empties the list.
    const engine::Type* first = procedures.front() != nullptr ? &procedures.front()->GetType() : nullptr;
    auto* procedureManager = ModuleImpSystem::GetModule<IProcedureManager>();
    procedureManager->Initialize(fsmManager, std::move(procedures));
    procedureManager->StartProcedure(first);
    return true;
}

} // namespace VovavAzurav
