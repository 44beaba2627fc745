/*
 * Initialises the default package and picks the next start-up step from the play mode. OnEnter and
 * the retry button both go through StartInit, which runs InitPackage as a step; that ends in a
 * state change on success or in Fail. Host mode goes on to the version check, offline mode to
 * ProcedureInitResources, and editor and web modes directly to the preload.
 */
#include "startup/procedures/ProcedureInitPackage.h"

#include <exception>

#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "startup/procedures/ProcedureInitResources.h"
#include "startup/procedures/ProcedurePreload.h"
#include "startup/procedures/ProcedureUpdateVersion.h"

ENGINE_REGISTER_TYPE(ProcedureInitPackage, "ProcedureInitPackage", ::ProcedureBase)

namespace {
constexpr const char* kNoOperationError = "The package refused a repeated initialisation.";
}

void ProcedureInitPackage::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    // Stored before StartInit, because the coroutine needs the owner for its state change after
    // OnEnter has returned.
    _procedureOwner = procedureOwner;
    StartInit();
}

void ProcedureInitPackage::StartInit() {
    StartStep(InitPackage(), [this](const std::string& error) { Fail(error); });
}

tasks::Task<> ProcedureInitPackage::InitPackage() {
    co_await tasks::WaitForEndOfFrame();
    SendMessage(StartupText::Get(StartupText::CheckResources), 0.0f);
    VovavAzurav::ResourceModule* resource = VovavAzurav::GameModule::Resource();
    std::shared_ptr<assetpkg::InitializeOperation> operation;
    // The wait is inside the try, so an exception from starting or from finishing the
    // initialisation reaches the same dialog.
    try {
        if (resource == nullptr) throw std::runtime_error("Resource component is invalid.");
        operation = co_await resource->InitPackage("");
    } catch (const std::exception& e) {
        Fail(e.what());
        co_return;
    }
    // No exception does not mean success: the operation can be null, which has no error text of
    // its own and gets kNoOperationError, or it can have ended in another status.
    if (operation == nullptr || operation->Status() != assetpkg::OperationStatus::Succeeded) {
        Fail(operation == nullptr ? kNoOperationError : operation->Error());
        co_return;
    }
    // Past the checks above resource cannot be null, since a null one threw inside the try and
    // ended the step.
    const assetpkg::PlayMode playMode = resource->PlayMode();
    SendMessage(StartupText::Get(StartupText::CheckResources), 0.0f);
    switch (playMode) {
    case assetpkg::PlayMode::EditorSimulation:
        VovavAzurav::Log::Info("Editor resource mode detected.");
        ChangeState<ProcedurePreload>(_procedureOwner);
        break;
    case assetpkg::PlayMode::Offline:
        VovavAzurav::Log::Info("Package resource mode detected.");
        ChangeState<ProcedureInitResources>(_procedureOwner);
        break;
    case assetpkg::PlayMode::Host:
        VovavAzurav::Log::Info("Updatable resource mode detected.");
        ChangeState<ProcedureUpdateVersion>(_procedureOwner);
        break;
    case assetpkg::PlayMode::Web:
        VovavAzurav::Log::Info("WebPlayMode resource mode detected.");
        ChangeState<ProcedurePreload>(_procedureOwner);
        break;
    default:
        VovavAzurav::Log::Error("UnKnow resource mode detected Please check???");
        break;
    }
}

void ProcedureInitPackage::Fail(const std::string& error) {
    // The retry runs the step again in place, without leaving and entering the procedure.
    ShowRetryDialog(StartupText::Get(StartupText::InitFailed), error, [this] { StartInit(); });
}
