#pragma once
// The framework's timers: a handler called after a delay in seconds, once or repeatedly, in game time
// (scaled by the time scale) or in real time. Updated every frame by the module system; main thread
// only, except the background timers of AddSystemTimer.

#include <any>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "framework/module/ModuleImp.h"

namespace VovavAzurav {

// Called with the timer's argument array when the timer fires.
using TimerHandler = std::function<void(const std::vector<std::any>& args)>;

class TimerManager;

// A background interval timer made by TimerManager::AddSystemTimer. Its callback runs on its own worker
// thread: it must not touch the timer lists or any other framework or engine state, and must not call
// TimerManager (use a lock of its own for what it shares, or hand work to the main thread).
class SystemTimer {
public:
    struct ElapsedEventArgs {
        std::chrono::system_clock::time_point signalTime; // when the interval elapsed
    };
    using ElapsedHandler = std::function<void(SystemTimer& sender, const ElapsedEventArgs& e)>;

    // Starts at once; the first call comes one interval later.
    SystemTimer(ElapsedHandler callback, std::chrono::milliseconds interval);
    ~SystemTimer(); // stops and waits for a running callback
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

    // Ends the calls; waits for a running callback unless called from it. Safe from any thread.
    void Stop();
    std::chrono::milliseconds Interval() const { return m_interval; }

private:
    void Run(std::stop_token stop);

    ElapsedHandler m_callback;
    std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread; // last: starts after the fields it uses exist
};

class TimerManager : public ModuleImp {
    ENGINE_TYPE(TimerManager)
public:
    static constexpr std::chrono::milliseconds SystemTimerInterval{1000}; // AddSystemTimer's interval

    // One timer. Lists hold timers by shared ownership so a pass can keep the ones it visits alive
    // while a handler removes them.
    struct Timer {
        int timerId = 0;
        float curTime = 0;    // seconds left until the next firing; 0 or below when due
        float time = 0;       // full duration in seconds; a repeating timer with 0 or less fires once a frame
        TimerHandler Handler; // may be empty: the timer then fires silently
        bool isLoop = false;
        bool isNeedRemove = false;  // leaves its list at that list's next pass
        bool isRunning = false;     // false while paused
        bool isUnscaled = false;    // counts real time; decides its list
        std::vector<std::any> Args; // passed to Handler unchanged

    private:
        friend class TimerManager;
        std::vector<std::shared_ptr<Timer>>* list = nullptr; // the list that holds it; null once out
    };

    int Priority() const override { return 0; }
    // The game-time pass with `elapseSeconds`, then the real-time pass with `realElapseSeconds`.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // Removes every timer and stops the background timers.
    void Shutdown() override;

    // A new running timer of `time` seconds; returns its identifier (1, 2, 3, ... never reused).
    int AddTimer(TimerHandler callback, float time, bool isLoop = false, bool isUnscaled = false,
                 std::vector<std::any> args = {});
    // The timer with that identifier (game-time list first); null when it is not held.
    Timer* GetTimer(int timerId) const;
    void Stop(int timerId);               // pauses; nothing for an identifier not held
    void Resume(int timerId);             // resumes; nothing for an identifier not held
    bool IsRunning(int timerId) const;    // held and not paused
    float GetLeftTime(int timerId) const; // seconds left; 0 when not held
    // Re-arms with the full duration and resumes; a removal mark stays.
    void Restart(int timerId);
    // New handler, duration and loop flag, removal mark cleared, running state kept; a change of
    // `isUnscaled` moves the timer to the other list at once.
    void Reset(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled);
    void Reset(int timerId, float time, bool isLoop, bool isUnscaled);
    // Marks the timer: it stops firing and leaves its list at that list's next pass.
    void RemoveTimer(int timerId);
    // Takes the timer out of its list at once.
    void RemoveTimerImmediate(int timerId);
    // Empties both lists at once.
    void RemoveAllTimer();
    // Number of timers held (marked ones included), for the game-time or the real-time list.
    int Count(bool isUnscaled) const;

    // Starts a background timer calling `callback` every SystemTimerInterval on a worker thread (see
    // SystemTimer for what the callback may do); the manager owns it until DestroySystemTimer.
    SystemTimer* AddSystemTimer(SystemTimer::ElapsedHandler callback);
    SystemTimer* AddSystemTimer(SystemTimer::ElapsedHandler callback, std::chrono::milliseconds interval);
    // Stops and frees every background timer; waits for running callbacks.
    void DestroySystemTimer();

private:
    using TimerList = std::vector<std::shared_ptr<Timer>>;

    void InsertTimer(const std::shared_ptr<Timer>& timer);
    void Take(Timer& timer); // out of its list at once
    std::shared_ptr<Timer> Find(int timerId) const;
    void UpdateTimer(TimerList& list, TimerList& visit, TimerList& cacheRemove, float elapseSeconds);
    void LoopCallInBadFrame(const TimerList& list, const TimerList& visit);
    static void Fire(Timer& timer);

    int _curTimerId = 0;
    TimerList _timerList;         // game-time timers, by remaining time at insertion
    TimerList _unscaledTimerList; // real-time timers, the same way
    TimerList _cacheRemoveTimers; // timers a game-time pass takes out (by identity), emptied on every pass
    TimerList _cacheRemoveUnscaledTimers;
    TimerList _visitTimers; // the list as a pass found it; reused so a pass allocates nothing
    TimerList _visitUnscaledTimers;
    bool _updating = false; // an Update from inside a handler is ignored

    std::mutex _tickerMutex;
    std::vector<std::unique_ptr<SystemTimer>> _ticker;
};

} // namespace VovavAzurav
