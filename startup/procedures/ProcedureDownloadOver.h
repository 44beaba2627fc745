#pragma once
// The last step: loads the game scene "Game" in place of "Init" and hands over to its loading screen.

#include "startup/procedures/ProcedureBase.h"

class ProcedureDownloadOver : public ProcedureBase {
    ENGINE_TYPE(ProcedureDownloadOver)
public:
    static constexpr const char* kGameSceneName = "Game";
    static constexpr const char* kDialogTitle = "DownloadOver";

    bool UseNativeDialog() const override { return _useNativeDialog; }

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;

private:
    void StartHandOver();
    tasks::Task<> HandOver();
    void Fail(const std::string& error);

    bool _useNativeDialog = false;
};
