/*
 * Forwards timer calls from a scene component to the manager that Awake looks up once and keeps as
 * a raw pointer. The component holds no timer state of its own, so identifiers and results are the
 * manager's. Each operation goes through Manager(), which turns a null pointer into an exception;
 * a call made before Awake therefore fails just like one made when no manager was found.
 */
#include "framework/timer/TimerModule.h"

#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::TimerModule, "VovavAzurav.TimerModule", VovavAzurav::Module)

TimerModule* GameModule::Timer() { return Cached<TimerModule>(Accessor::Timer); }

namespace {
constexpr const char* InvalidManager = "TimerMgr is invalid.";
}

void TimerModule::Awake() {
    Module::Awake();
    // A null result stays in the field, so later operations still reach the check in Manager().
    _timerManager = ModuleImpSystem::GetModule<TimerManager>();
    if (_timerManager == nullptr) Log::Fatal(InvalidManager);
}

TimerManager& TimerModule::Manager() const {
    if (_timerManager == nullptr) throw VovavAzuravException(InvalidManager);
    return *_timerManager;
}

// The handler and arguments arrive by value and are moved on, so their captures and contents are
// not copied again here.
int TimerModule::AddTimer(TimerHandler callback, float time, bool isLoop, bool isUnscaled, std::vector<std::any> args) {
    return Manager().AddTimer(std::move(callback), time, isLoop, isUnscaled, std::move(args));
}
void TimerModule::Stop(int timerId) { Manager().Stop(timerId); }
void TimerModule::Resume(int timerId) { Manager().Resume(timerId); }
bool TimerModule::IsRunning(int timerId) const { return Manager().IsRunning(timerId); }
float TimerModule::GetLeftTime(int timerId) const { return Manager().GetLeftTime(timerId); }
void TimerModule::Restart(int timerId) { Manager().Restart(timerId); }
void TimerModule::ResetTimer(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled) {
    Manager().Reset(timerId, std::move(callback), time, isLoop, isUnscaled);
}
// Passes no handler, unlike the overload above.
void TimerModule::ResetTimer(int timerId, float time, bool isLoop, bool isUnscaled) {
    Manager().Reset(timerId, time, isLoop, isUnscaled);
}

void TimerModule::RemoveTimer(int timerId) {
    if (_timerManager == nullptr) Log::Fatal(InvalidManager);
    Manager().RemoveTimer(timerId);
}

void TimerModule::RemoveAllTimer() {
    if (_timerManager == nullptr) Log::Fatal(InvalidManager);
    Manager().RemoveAllTimer();
}

} // namespace VovavAzurav
