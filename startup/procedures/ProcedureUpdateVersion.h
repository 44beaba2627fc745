/*
 * Declares a start-up step that starts from OnEnter, with a coroutine task and a failure path
 * beside it.
 */
#pragma once
// Asks the content server for the newest package version.

#include "startup/procedures/ProcedureBase.h"

class ProcedureUpdateVersion : public ProcedureBase {
    ENGINE_TYPE(ProcedureUpdateVersion)
public:
    static constexpr const char* kMessage = "更新静态版本文件...";
    static constexpr const char* kDialogTitle = "UpdateVersion";
    static constexpr float kStartDelaySeconds = 0.5f;
    static constexpr int kTimeoutSeconds = 60;

    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;

private:
    tasks::Task<> UpdateVersion();
    void Fail(const std::string& error);

    // UpdateVersion and Fail take no owner argument, so they can reach it only through this
    // non-owning pointer.
    VovavAzurav::ProcedureOwner* _procedureOwner = nullptr;
};
