#pragma once
// The entrance of the start-up chain: fetches the server list, fills Provider from its "Android" row and
// initialises the channel SDK of the edition, then goes on to the package initialisation.

#include <string>

#include "startup/procedures/ProcedureBase.h"

class ProcedureLaunch : public ProcedureBase {
    ENGINE_TYPE(ProcedureLaunch)
public:
    static constexpr int kServerListTimeoutSeconds = 10;
    static constexpr const char* kDialogTitle = "InitializeGame";

    bool UseNativeDialog() const override { return true; }

    // Applies the rows of a server list to Provider (the last "Android" row wins). Throws
    // nlohmann::json::exception when the text is not a list of rows.
    static void ApplyServerList(const std::string& text);

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;

private:
    void StartFetch(VovavAzurav::ProcedureOwner* procedureOwner);
    tasks::Task<> FetchServerList(VovavAzurav::ProcedureOwner* procedureOwner);
    void Fail(VovavAzurav::ProcedureOwner* procedureOwner);
};
