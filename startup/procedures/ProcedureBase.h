#pragma once
// Base of the start-up procedures (the states of the start scene's procedure machine). Each step runs its
// work as a frame-stepped task bound to the procedure component; the task is stopped when its procedure
// is left or destroyed, so a step never acts for a state that is no longer current.

#include <functional>
#include <memory>
#include <string>

#include "framework/procedure/IProcedureManager.h"
#include "framework/procedure/ProcedureBase.h"
#include "packages/tasks/Routine.h"
#include "packages/tasks/Task.h"

class ProcedureBase : public VovavAzurav::ProcedureBase {
    ENGINE_TYPE(ProcedureBase)
public:
    // What a step does when an exception ends it: the step's failure, with the exception's message.
    using StepFault = std::function<void(const std::string& error)>;

    // Read by nothing in the system; kept as the procedures declare it.
    virtual bool UseNativeDialog() const = 0;

protected:
    ProcedureBase() = default;

    void OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) override;
    void OnDestroy(VovavAzurav::ProcedureOwner* procedureOwner) override;

    // Runs `task` as this procedure's step (replacing a step still running). An exception that escapes the
    // step is logged as an error and handed to `onFault`, so that the step shows its dialog instead of
    // leaving the start-up on the update screen for good.
    void StartStep(tasks::Task<> task, StepFault onFault);
    // Ends the step that is running, if any.
    void StopStep();

    // The retry-or-quit dialog of a failed step: the first button ("重试") calls `retry`, the second ("退出")
    // ends the application.
    // A dialog answered after this procedure was destroyed does nothing but the quit.
    void ShowRetryDialog(const std::string& title, const std::string& content, std::function<void()> retry);
    // "Update_SetMessage" to the update screen; the message is also logged at debug level, so a headless
    // run shows the update's progress.
    static void SendMessage(const std::string& text, float progress);

private:
    tasks::Routine m_step;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The start-up texts (GlobalDefine.CSText) by the indices the chain uses.
namespace StartupText {
inline constexpr size_t InitFailed = 0;     // "初始化失败，请重试!"
inline constexpr size_t Retry = 1;          // "重试"
inline constexpr size_t Quit = 2;           // "退出"
inline constexpr size_t GetVersion = 6;     // "获取版本信息..."
inline constexpr size_t VersionFailed = 7;  // "更新版本信息失败，请检测网络链接后重试"
inline constexpr size_t CheckResources = 9; // "资源检查中..."
inline constexpr size_t UpdateDone = 12;    // "更新完成"
inline constexpr size_t LoadingNeeded = 15; // "正在加载所需资源"
const std::string& Get(size_t index);
} // namespace StartupText

// The step of the chain that belongs to the channel SDK (initialised in the "quick" edition): the channel
// SDK bridge's init on QuickController.Instance (nothing while none is awake); tests may replace it.
struct StartupSeams {
    static std::function<void()>& quickSdkInit();
};
