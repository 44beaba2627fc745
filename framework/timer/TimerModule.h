#pragma once
// The scene component of the framework's timers: fetches VovavAzurav::TimerManager when woken and
// forwards to it. Without a manager every operation raises VovavAzuravException "TimerMgr is invalid.".

#include <any>
#include <vector>

#include "framework/module/Module.h"
#include "framework/timer/TimerManager.h"

namespace VovavAzurav {

class TimerModule : public Module {
    ENGINE_TYPE(TimerModule)
public:
    // Registers and fetches the manager; none is fatal ("TimerMgr is invalid.").
    void Awake() override;

    // A new timer of `time` seconds; returns its identifier.
    int AddTimer(TimerHandler callback, float time, bool isLoop = false, bool isUnscaled = false,
                 std::vector<std::any> args = {});
    void Stop(int timerId);
    void Resume(int timerId);
    bool IsRunning(int timerId) const;
    float GetLeftTime(int timerId) const; // seconds; 0 when not held
    void Restart(int timerId);
    void ResetTimer(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled);
    void ResetTimer(int timerId, float time, bool isLoop, bool isUnscaled);
    // Without a manager these two also log the text as fatal first.
    void RemoveTimer(int timerId);
    void RemoveAllTimer();

private:
    TimerManager& Manager() const;

    TimerManager* _timerManager = nullptr; // owned by ModuleImpSystem
};

} // namespace VovavAzurav
