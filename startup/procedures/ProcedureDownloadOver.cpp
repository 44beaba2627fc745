#include "startup/procedures/ProcedureDownloadOver.h"

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "framework/log/Log.h"
#include "host/GameSceneManager.h"
#include "host/detail/FindObjectOfType.h"
#include "packages/tasks/Tasks.h"
#include "startup/config/GlobalDefine.h"

ENGINE_REGISTER_TYPE(ProcedureDownloadOver, "ProcedureDownloadOver", ::ProcedureBase)

void ProcedureDownloadOver::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    VovavAzurav::Log::Info("下载完成!!!");
    SendMessage(StartupText::Get(StartupText::UpdateDone), 1.0f);
    StartHandOver();
}

void ProcedureDownloadOver::StartHandOver() {
    StartStep(HandOver(), [this](const std::string& error) { Fail(error); });
}

tasks::Task<> ProcedureDownloadOver::HandOver() {
    co_await tasks::WaitForEndOfFrame();
    // A failure here (the scene does not load, or has no loading screen) is the step's failure: see StartStep.
    auto load = engine::SceneManager::LoadSceneAsync(kGameSceneName, engine::LoadSceneMode::Single);
    co_await tasks::WaitForOperation(load);
    if (!load->error().empty()) throw std::runtime_error(load->error());
    GameSceneManager* loadingScreen = host_detail::FindObjectOfType<GameSceneManager>();
    if (loadingScreen == nullptr)
        throw std::runtime_error(std::string("The scene \"") + kGameSceneName + "\" has no GameSceneManager");
    loadingScreen->DoStart();
}

void ProcedureDownloadOver::Fail(const std::string& error) {
    // Without a game scene the start-up would hang on the update screen: let the player retry or quit.
    ShowRetryDialog(kDialogTitle, error, [this] { StartHandOver(); });
}
