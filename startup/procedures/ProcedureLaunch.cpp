/*
 * Fetches the server list over the web, copies the matching settings into Provider and goes on to
 * ProcedureInitPackage. OnEnter and the retry both call StartFetch, which runs FetchServerList as
 * a step. A failed request, an unreadable list or an escaping exception leads to Fail and its
 * dialog. The owner is passed through the calls and captured by the callbacks, not kept in a
 * member.
 */
#include "startup/procedures/ProcedureLaunch.h"

#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/console/Debug.h"
#include "engine/web/WebRequest.h"
#include "framework/log/Log.h"
#include "framework/utility/UtilityText.h"
#include "host/Provider.h"
#include "packages/tasks/Tasks.h"
#include "packages/tasks/WebRequestAwaiter.h"
#include "startup/config/ConfigKeys.h"
#include "startup/config/GlobalDefine.h"
#include "startup/config/ServerInfo.h"
#include "startup/procedures/ProcedureInitPackage.h"

ENGINE_REGISTER_TYPE(ProcedureLaunch, "ProcedureLaunch", ::ProcedureBase)

void ProcedureLaunch::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    SendMessage(StartupText::Get(StartupText::CheckResources), 0.0f);
    StartFetch(procedureOwner);
}

void ProcedureLaunch::StartFetch(VovavAzurav::ProcedureOwner* procedureOwner) {
    StartStep(FetchServerList(procedureOwner), [this, procedureOwner](const std::string&) { Fail(procedureOwner); });
}

void ProcedureLaunch::ApplyServerList(const std::string& text) {
    // The whole text is converted before the first setter runs, so a malformed row anywhere in the
    // list throws with Provider still unchanged.
    const auto rows = nlohmann::json::parse(text).get<std::vector<ServerInfo>>();
    for (const ServerInfo& row : rows) {
        // Rows for other platforms are skipped; a list without a matching row leaves Provider as
        // it was and is not an error.
        if (row.Platform != PlatformStr::adr) continue;
        Provider::SetServerType(row.ServerType);
        Provider::SetServerIP(row.ServerIp);
        Provider::SetIsHotFix(row.IsOpenHotfix);
        Provider::SetTexNum(row.TexNum);
        Provider::SetUseTex(row.UseTex);
    }
}

tasks::Task<> ProcedureLaunch::FetchServerList(VovavAzurav::ProcedureOwner* procedureOwner) {
    const std::string& url = GlobalDefine::serverPath();
    std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    // Set before the wait starts, so a server that does not answer ends in the failure branch
    // below instead of holding the start-up.
    request->SetTimeout(kServerListTimeoutSeconds);
    co_await tasks::WaitForWebRequest(*request);
    // A failed request is reported by its result, so it is checked before the body is parsed.
    if (request->result() != engine::WebRequestResult::Success) {
        VovavAzurav::Log::Debug("初始化服务器失败......." + url);
        Fail(procedureOwner);
        co_return;
    }
    // A list that cannot be read is this step's failure too, not the end of the start-up.
    try {
        ApplyServerList(request->text());
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("The server list of ") + url + " could not be read: " + e.what());
        Fail(procedureOwner);
        co_return;
    }
    VovavAzurav::Log::Debug("初始化服务器完成....... " +
                            VovavAzurav::Utility::Text::Format("{0},{1},{2},{3}", Provider::GetServerType(),
                                                               Provider::GetServerIP(), Provider::IsHotFix(),
                                                               Provider::TexNum()));
    co_await tasks::WaitForEndOfFrame();
    if (Provider::Platform_channel() == Config_Platform::quick) {
        // The hook is optional: an unset one is skipped. It is called before the state change, so
        // ahead of the package initialisation.
        if (auto& init = StartupSeams::quickSdkInit()) init();
    }
    ChangeState<ProcedureInitPackage>(procedureOwner);
}

// The dialog shows a general text whatever went wrong; the details are only in the log. Retrying
// sends a new request without entering the procedure again.
void ProcedureLaunch::Fail(VovavAzurav::ProcedureOwner* procedureOwner) {
    ShowRetryDialog(kDialogTitle, StartupText::Get(StartupText::InitFailed),
                    [this, procedureOwner] { StartFetch(procedureOwner); });
}
