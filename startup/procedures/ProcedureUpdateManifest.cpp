/*
 * Updates the package manifest to the version held by the resource module, saves that version and
 * goes on to ProcedureCreateDownloader. The work runs in UpdateManifest, started from OnEnter;
 * errors it catches, failed operations and escaping exceptions all end in Fail.
 */
#include "startup/procedures/ProcedureUpdateManifest.h"

#include <exception>

#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "startup/procedures/ProcedureCreateDownloader.h"

ENGINE_REGISTER_TYPE(ProcedureUpdateManifest, "ProcedureUpdateManifest", ::ProcedureBase)

void ProcedureUpdateManifest::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    _procedureOwner = procedureOwner;
    ProcedureBase::OnEnter(procedureOwner);
    VovavAzurav::Log::Info("更新资源清单！！！");
    SendMessage(kMessage, 0.5f);
    StartStep(UpdateManifest(), [this](const std::string& error) { Fail(error); });
}

tasks::Task<> ProcedureUpdateManifest::UpdateManifest() {
    co_await tasks::Delay(kStartDelaySeconds);
    VovavAzurav::ResourceModule* resource = VovavAzurav::GameModule::Resource();
    std::shared_ptr<assetpkg::UpdatePackageManifestOperation> operation;
    try {
        if (resource == nullptr) throw std::runtime_error("Resource component is invalid.");
        // A version that was never set is passed as an empty string.
        operation =
            resource->UpdatePackageManifestAsync(resource->PackageVersion().value_or(""), true, kTimeoutSeconds);
        co_await tasks::WaitForOperation(operation);
    } catch (const std::exception& e) {
        Fail(e.what());
        co_return;
    }
    // A failed operation can finish without throwing, so the status is checked as well as the
    // catch.
    if (operation->Status() != assetpkg::OperationStatus::Succeeded) {
        Fail(operation->Error());
        co_return;
    }
    // Saved only after success, so a failed update does not record a version whose manifest was
    // not obtained.
    operation->SavePackageVersion();
    co_await tasks::WaitForEndOfFrame();
    SendMessage(kMessage, 1.0f);
    ChangeState<ProcedureCreateDownloader>(_procedureOwner);
}

void ProcedureUpdateManifest::Fail(const std::string& error) {
    VovavAzurav::Log::Error(error);
    // The raw error goes to the log and the player sees a general text; retrying enters this
    // procedure again from OnEnter.
    ShowRetryDialog(kDialogTitle, StartupText::Get(StartupText::VersionFailed),
                    [this] { ChangeState<ProcedureUpdateManifest>(_procedureOwner); });
}
