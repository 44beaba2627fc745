/*
 * Runs a start-up procedure's work as a single replaceable step and gives the steps their dialog,
 * progress message and text helpers. StartStep wraps the task in Guarded, stops the former step
 * and hands the wrapper to the procedure component; leaving or destroying the procedure stops it.
 * Dialog answers can arrive later than that, so they check m_alive before calling back.
 */
#include "startup/procedures/ProcedureBase.h"

#include <exception>

#include "engine/app/Application.h"
#include "framework/event/GameEvent.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/procedure/ProcedureModule.h"
#include "platform/quick/QuickController.h"
#include "startup/config/GlobalDefine.h"
#include "startup/update/MessageBox.h"

ENGINE_REGISTER_TYPE(::ProcedureBase, "ProcedureBase", VovavAzurav::ProcedureBase)

namespace {
constexpr const char* kSetMessageEvent = "Update_SetMessage";
}

// The step is stopped before the base handles the leave, so it is no longer running while the
// state changes.
void ProcedureBase::OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) {
    StopStep();
    VovavAzurav::ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

// m_alive is cleared here because the object can still exist after OnDestroy, when the weak
// pointer alone would still lock.
void ProcedureBase::OnDestroy(VovavAzurav::ProcedureOwner* procedureOwner) {
    StopStep();
    *m_alive = false;
    VovavAzurav::ProcedureBase::OnDestroy(procedureOwner);
}

namespace {

// The step, with an escaping exception turned into the step's failure. Stopping the routine stops both.
tasks::Task<> Guarded(tasks::Task<> step, ProcedureBase::StepFault onFault) {
    // The handlers only record the failure. Logging and onFault run after the try block, so an
    // exception thrown by onFault is not taken for a failure of the step.
    std::string error;
    bool failed = false;
    try {
        co_await std::move(step);
    } catch (const std::exception& e) {
        failed = true;
        error = e.what();
    } catch (...) {
        failed = true;
        error = "unknown exception";
    }
    if (!failed) co_return;
    VovavAzurav::Log::Error(error);
    if (onFault) onFault(error);
}

} // namespace

void ProcedureBase::StartStep(tasks::Task<> task, StepFault onFault) {
    tasks::Task<> guarded = Guarded(std::move(task), std::move(onFault));
    StopStep();
    // The procedure component runs the step; without one (a machine driven by hand) it runs unbound.
    if (VovavAzurav::ProcedureModule* owner = VovavAzurav::GameModule::Procedure()) {
        m_step = tasks::StartRoutine(owner, std::move(guarded));
    } else {
        guarded.Forget();
    }
}

// Also reached with no step running, as on the first StartStep or when OnDestroy follows OnLeave,
// so Stop has to accept an empty routine.
void ProcedureBase::StopStep() {
    m_step.Stop();
    m_step = {};
}

void ProcedureBase::ShowRetryDialog(const std::string& title, const std::string& content, std::function<void()> retry) {
    MessageBox::Show(
        title, content,
        [retry = std::move(retry), alive = std::weak_ptr<bool>(m_alive)](bool isOk) {
            if (isOk) {
                // Both tests are needed: lock fails once the procedure is freed, and the flag is
                // false once OnDestroy has run. Quitting uses nothing of the procedure, so it
                // skips them.
                const auto living = alive.lock();
                if (living && *living) retry();
            } else {
                engine::Application::Quit();
            }
        },
        StartupText::Get(StartupText::Retry), StartupText::Get(StartupText::Quit));
}

void ProcedureBase::SendMessage(const std::string& text, float progress) {
    VovavAzurav::Log::Debug("Update_SetMessage {0} {1}", text, progress);
    VovavAzurav::GameEvent::Send(kSetMessageEvent, text, progress);
}

// at() throws std::out_of_range for an index of 17 or more.
const std::string& StartupText::Get(size_t index) { return GlobalDefine::CSText().at(index); }

// Returns a reference, so assigning to it replaces the function for later callers. The default
// looks the controller up at each call and so finds one that woke after the first use.
std::function<void()>& StartupSeams::quickSdkInit() {
    // QuickController.SDKInit on QuickController.Instance; nothing while no controller is awake.
    static std::function<void()> seam = [] {
        if (QuickController* controller = QuickController::Instance()) controller->SDKInit();
    };
    return seam;
}
