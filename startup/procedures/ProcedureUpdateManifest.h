/*
 * Declares the start-up step between the version check and the downloader, with its texts and
 * timings as constants.
 */
#pragma once
// Makes the fetched version's (signed, verified) manifest the active one and saves the version.

#include "startup/procedures/ProcedureBase.h"

class ProcedureUpdateManifest : public ProcedureBase {
    ENGINE_TYPE(ProcedureUpdateManifest)
public:
    static constexpr const char* kMessage = "更新资源清单...";
    static constexpr const char* kDialogTitle = "UpdateManifest";
    static constexpr float kStartDelaySeconds = 0.5f;
    // Limit in seconds handed to the manifest request; the start delay is not part of it.
    static constexpr int kTimeoutSeconds = 60;

    bool UseNativeDialog() const override { return _useNativeDialog; }

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;

private:
    tasks::Task<> UpdateManifest();
    void Fail(const std::string& error);

    // Set on entry for the state changes made later by the coroutine and the retry button.
    VovavAzurav::ProcedureOwner* _procedureOwner = nullptr;
    bool _useNativeDialog = false;
};
