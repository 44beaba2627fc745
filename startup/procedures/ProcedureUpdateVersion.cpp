/*
 * Asks for the current package version, stores it in the resource module and goes on to
 * ProcedureUpdateManifest, which reads it from there. OnEnter starts UpdateVersion as a step; its
 * failures end in Fail, whose retry enters this procedure again.
 */
#include "startup/procedures/ProcedureUpdateVersion.h"

#include <exception>

#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "startup/procedures/ProcedureUpdateManifest.h"

ENGINE_REGISTER_TYPE(ProcedureUpdateVersion, "ProcedureUpdateVersion", ::ProcedureBase)

void ProcedureUpdateVersion::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    _procedureOwner = procedureOwner;
    ProcedureBase::OnEnter(procedureOwner);
    SendMessage(kMessage, 0.0f);
    StartStep(UpdateVersion(), [this](const std::string& error) { Fail(error); });
}

tasks::Task<> ProcedureUpdateVersion::UpdateVersion() {
    co_await tasks::Delay(kStartDelaySeconds);
    VovavAzurav::ResourceModule* resource = VovavAzurav::GameModule::Resource();
    std::shared_ptr<assetpkg::UpdatePackageVersionOperation> operation;
    try {
        if (resource == nullptr) throw std::runtime_error("Resource component is invalid.");
        operation = resource->UpdatePackageVersionAsync(false, kTimeoutSeconds);
        // Waiting inside the try sends an exception from the request or from the wait to the same
        // dialog.
        co_await tasks::WaitForOperation(operation);
    } catch (const std::exception& e) {
        Fail(e.what());
        co_return;
    }
    if (operation->Status() != assetpkg::OperationStatus::Succeeded) {
        Fail(operation->Error());
        co_return;
    }
    // A reference into the operation, which the local shared pointer keeps alive until the
    // coroutine ends.
    const std::string& version = operation->PackageVersion();
    // Must come before the state change, since the manifest step takes its version from this
    // module.
    resource->SetPackageVersion(version);
    VovavAzurav::Log::Debug("Updated Version : " + resource->GetPackageVersion("") + " to " + version);
    // Half of the bar: the manifest step begins at the same 0.5 and ends at 1, so the bar does not
    // jump back.
    SendMessage(kMessage, 0.5f);
    co_await tasks::WaitForEndOfFrame();
    ChangeState<ProcedureUpdateManifest>(_procedureOwner);
}

void ProcedureUpdateVersion::Fail(const std::string& error) {
    // Logged here because the dialog shows only a general text without the cause.
    VovavAzurav::Log::Error(error);
    ShowRetryDialog(kDialogTitle, StartupText::Get(StartupText::VersionFailed),
                    [this] { ChangeState<ProcedureUpdateVersion>(_procedureOwner); });
}
