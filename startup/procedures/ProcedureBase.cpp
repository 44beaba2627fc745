#include "startup/procedures/ProcedureBase.h"

#include "engine/app/Application.h"
#include "framework/event/GameEvent.h"
#include "framework/module/GameModule.h"
#include "framework/procedure/ProcedureModule.h"
#include "startup/config/GlobalDefine.h"
#include "startup/update/MessageBox.h"

ENGINE_REGISTER_TYPE(::ProcedureBase, "ProcedureBase", VovavAzurav::ProcedureBase)

namespace {
constexpr const char* kSetMessageEvent = "Update_SetMessage";
}

void ProcedureBase::OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) {
    StopStep();
    VovavAzurav::ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void ProcedureBase::OnDestroy(VovavAzurav::ProcedureOwner* procedureOwner) {
    StopStep();
    *m_alive = false;
    VovavAzurav::ProcedureBase::OnDestroy(procedureOwner);
}

void ProcedureBase::StartStep(tasks::Task<> task) {
    StopStep();
    // The procedure component runs the step; without one (a machine driven by hand) it runs unbound.
    if (VovavAzurav::ProcedureModule* owner = VovavAzurav::GameModule::Procedure()) {
        m_step = tasks::StartRoutine(owner, std::move(task));
    } else {
        task.Forget();
    }
}

void ProcedureBase::StopStep() {
    m_step.Stop();
    m_step = {};
}

void ProcedureBase::ShowRetryDialog(const std::string& title, const std::string& content,
                                    std::function<void()> retry) {
    MessageBox::Show(
        title, content,
        [retry = std::move(retry), alive = std::weak_ptr<bool>(m_alive)](bool isOk) {
            if (isOk) {
                const auto living = alive.lock();
                if (living && *living) retry();
            } else {
                engine::Application::Quit();
            }
        },
        StartupText::Get(StartupText::Retry), StartupText::Get(StartupText::Quit));
}

void ProcedureBase::SendMessage(const std::string& text, float progress) {
    VovavAzurav::GameEvent::Send(kSetMessageEvent, text, progress);
}

const std::string& StartupText::Get(size_t index) { return GlobalDefine::CSText().at(index); }

std::function<void()>& StartupSeams::quickSdkInit() {
    static std::function<void()> seam;
    return seam;
}
