/*
 * Runs two kinds of timers: countdown timers advanced by Update, and system timers that each wait
 * on a thread of their own. Countdown timers sit in a scaled or an unscaled list; a timer's list
 * pointer names the one it is in and is null once it is taken out, which is how a running pass
 * notices changes made by handlers. The lists have no lock, so they belong to the thread that
 * calls Update; the mutex guards _ticker alone.
 */
#include "framework/timer/TimerManager.h"

#include <algorithm>

#include "framework/log/Log.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::TimerManager, "VovavAzurav.TimerManager", VovavAzurav::ModuleImp)
ENGINE_TYPE_FLAG(VovavAzurav::TimerManager, VovavAzurav::UpdateModuleAttribute)

// [SECTION] Background timers

SystemTimer::SystemTimer(ElapsedHandler callback, std::chrono::milliseconds interval)
    : m_callback(std::move(callback)), m_interval(interval),
      m_thread([this](std::stop_token stop) { Run(std::move(stop)); }) {}

SystemTimer::~SystemTimer() { Stop(); }

void SystemTimer::Stop() {
    m_thread.request_stop();
    if (m_thread.get_id() == std::this_thread::get_id()) return; // from the callback: the thread ends by itself
    if (m_thread.joinable()) m_thread.join();
}

void SystemTimer::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        {
            // The wait is counted afresh after the callback returns: a 1000 ms interval with a 200
            // ms callback gives calls about 1200 ms apart.
            std::unique_lock lock(m_mutex);
            // Wakes early only when a stop is requested.
            m_wake.wait_for(lock, stop, m_interval, [] { return false; });
        }
        // The wait also ends on a stop request; without this test the callback would run once
        // more.
        if (stop.stop_requested()) return;
        try {
            if (m_callback) m_callback(*this, ElapsedEventArgs{std::chrono::system_clock::now()});
        } catch (const std::exception& e) {
            Log::Error("System timer callback failed with exception '{0}'.", e);
        } catch (...) {
            Log::Error("System timer callback failed.");
        }
    }
}

SystemTimer* TimerManager::AddSystemTimer(SystemTimer::ElapsedHandler callback) {
    return AddSystemTimer(std::move(callback), SystemTimerInterval);
}

SystemTimer* TimerManager::AddSystemTimer(SystemTimer::ElapsedHandler callback, std::chrono::milliseconds interval) {
    auto timer = std::make_unique<SystemTimer>(std::move(callback), interval);
    SystemTimer* result = timer.get();
    std::lock_guard lock(_tickerMutex);
    _ticker.push_back(std::move(timer));
    // Owned by _ticker: the pointer dangles after DestroySystemTimer.
    return result;
}

void TimerManager::DestroySystemTimer() {
    std::vector<std::unique_ptr<SystemTimer>> stopping;
    {
        // Joining under the lock could deadlock with a callback that is waiting in AddSystemTimer
        // for the same mutex.
        std::lock_guard lock(_tickerMutex);
        stopping.swap(_ticker);
    }
    stopping.clear(); // joins outside the lock
}

// [SECTION] Timer lists

int TimerManager::AddTimer(TimerHandler callback, float time, bool isLoop, bool isUnscaled,
                           std::vector<std::any> args) {
    auto timer = std::make_shared<Timer>();
    timer->timerId = ++_curTimerId;
    timer->curTime = time;
    timer->time = time;
    timer->Handler = std::move(callback);
    timer->isLoop = isLoop;
    timer->isRunning = true;
    timer->isUnscaled = isUnscaled;
    timer->Args = std::move(args);
    InsertTimer(timer);
    return timer->timerId;
}

void TimerManager::InsertTimer(const std::shared_ptr<Timer>& timer) {
    TimerList& list = timer->isUnscaled ? _unscaledTimerList : _timerList;
    // Goes before the first longer countdown and after equal ones: adding 2 to 1, 2, 5 gives 1, 2,
    // 2, 5. The order is not restored as countdowns change, and UpdateTimer does not rely on it.
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const std::shared_ptr<Timer>& t) { return t->curTime > timer->curTime; });
    list.insert(at, timer);
    timer->list = &list;
}

void TimerManager::Take(Timer& timer) {
    if (timer.list == nullptr) return;
    TimerList& list = *timer.list;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<Timer>& t) { return t.get() == &timer; });
    timer.list = nullptr;
    // Erasing may release the last owner, so callers hold a shared_ptr across the call.
    if (it != list.end()) list.erase(it);
}

std::shared_ptr<TimerManager::Timer> TimerManager::Find(int timerId) const {
    for (const TimerList* list : {&_timerList, &_unscaledTimerList}) {
        for (const auto& timer : *list) {
            if (timer->timerId == timerId) return timer;
        }
    }
    return nullptr;
}

TimerManager::Timer* TimerManager::GetTimer(int timerId) const { return Find(timerId).get(); }

void TimerManager::Stop(int timerId) {
    if (Timer* timer = GetTimer(timerId)) timer->isRunning = false;
}

void TimerManager::Resume(int timerId) {
    if (Timer* timer = GetTimer(timerId)) timer->isRunning = true;
}

bool TimerManager::IsRunning(int timerId) const {
    const Timer* timer = GetTimer(timerId);
    return timer != nullptr && timer->isRunning;
}

float TimerManager::GetLeftTime(int timerId) const {
    const Timer* timer = GetTimer(timerId);
    return timer != nullptr ? timer->curTime : 0;
}

void TimerManager::Restart(int timerId) {
    if (Timer* timer = GetTimer(timerId)) {
        // The removal mark is left alone, so a one-shot that restarts itself in its handler is
        // still removed; Reset is what clears the mark.
        timer->curTime = timer->time;
        timer->isRunning = true;
    }
}

void TimerManager::Reset(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled) {
    const std::shared_ptr<Timer> timer = Find(timerId);
    if (!timer) return;
    // When a handler resets its own timer, Fire finds this new handler in place and does not put
    // the old one back.
    timer->Handler = std::move(callback);
    Reset(timerId, time, isLoop, isUnscaled);
}

void TimerManager::Reset(int timerId, float time, bool isLoop, bool isUnscaled) {
    const std::shared_ptr<Timer> timer = Find(timerId);
    if (!timer) return;
    timer->curTime = time;
    timer->time = time;
    timer->isLoop = isLoop;
    timer->isNeedRemove = false;
    if (timer->isUnscaled == isUnscaled) return;
    Take(*timer);
    timer->isUnscaled = isUnscaled;
    InsertTimer(timer);
}

void TimerManager::RemoveTimer(int timerId) {
    // A marked timer still counts and can be found until a pass drops it, so Reset can cancel the
    // removal.
    if (Timer* timer = GetTimer(timerId)) timer->isNeedRemove = true;
}

void TimerManager::RemoveTimerImmediate(int timerId) {
    if (const std::shared_ptr<Timer> timer = Find(timerId)) Take(*timer);
}

void TimerManager::RemoveAllTimer() {
    for (TimerList* list : {&_timerList, &_unscaledTimerList}) {
        // Clearing the pointers makes a pass in progress skip these timers, which its visit list
        // still keeps alive.
        for (const auto& timer : *list)
            timer->list = nullptr;
        list->clear();
    }
}

int TimerManager::Count(bool isUnscaled) const {
    return static_cast<int>((isUnscaled ? _unscaledTimerList : _timerList).size());
}

// [SECTION] Passes

void TimerManager::Update(float elapseSeconds, float realElapseSeconds) {
    // A handler that calls Update would otherwise overwrite the visit list being walked.
    if (_updating) return;
    _updating = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_updating};
    UpdateTimer(_timerList, _visitTimers, _cacheRemoveTimers, elapseSeconds);
    UpdateTimer(_unscaledTimerList, _visitUnscaledTimers, _cacheRemoveUnscaledTimers, realElapseSeconds);
}

void TimerManager::Fire(Timer& firing) {
    // A handler may replace its own timer's handler (Reset); the running one must live until it returns.
    TimerHandler handler = std::move(firing.Handler);
    // A moved-from function has an unspecified state, and Restore needs empty to mean that no new
    // handler was set.
    firing.Handler = nullptr;
    struct Restore {
        Timer& timer;
        TimerHandler& handler;
        ~Restore() {
            if (!timer.Handler) timer.Handler = std::move(handler);
        }
    } restore{firing, handler};
    if (handler) handler(firing.Args);
}

void TimerManager::UpdateTimer(TimerList& list, TimerList& visit, TimerList& cacheRemove, float elapseSeconds) {
    // Handlers may add, move or take out timers: the pass walks the list as it found it, skips the
    // timers that left it, and removes by identity. Nothing recorded by a pass that threw survives it.
    cacheRemove.clear();
    // The copy shares ownership, so a timer removed mid-pass stays valid. One added to this list
    // by a handler starts counting in the next pass.
    visit.assign(list.begin(), list.end());
    struct Release {
        TimerList& visit;
        ~Release() { visit.clear(); }
    } release{visit};
    bool catchUp = false;
    for (const auto& entry : visit) {
        Timer& timer = *entry;
        if (timer.list != &list) continue;
        if (timer.isNeedRemove) {
            cacheRemove.push_back(entry);
            continue;
        }
        if (!timer.isRunning) continue;
        timer.curTime -= elapseSeconds;
        if (timer.curTime > 0) continue;
        if (!timer.isLoop) {
            // Marked first, so a throwing handler does not fire again next frame; Reset inside it keeps it.
            timer.isNeedRemove = true;
            cacheRemove.push_back(entry);
            Fire(timer);
            continue;
        }
        // Kept to spot a Reset or Restart in the handler. With time 1, a curTime of 0.25 and a 0.5
        // second frame give due -0.25, then 0.75, which carries the overshoot over.
        const float due = timer.curTime;
        Fire(timer);
        if (timer.list != &list || timer.curTime != due) continue; // moved or re-armed by its handler
        if (timer.time <= 0) {
            timer.curTime = 0; // no period to count: once a frame
            continue;
        }
        timer.curTime += timer.time;
        if (timer.curTime <= 0) catchUp = true;
    }
    for (const auto& entry : cacheRemove) {
        // Tested again, because a handler may since have taken the timer out or cleared its mark.
        if (entry->list == &list && entry->isNeedRemove) Take(*entry);
    }
    cacheRemove.clear();
    if (catchUp) LoopCallInBadFrame(list, visit);
}

void TimerManager::LoopCallInBadFrame(const TimerList& list, const TimerList& visit) {
    // A frame longer than a period: fire once per elapsed period. Paused, marked, moved and removed timers
    // and timers without a period take no part.
    bool again = true;
    // Each round fires a late timer once, so several backlogs interleave. With period 1, 0.5 left
    // and a 3 second frame, the first pass leaves -1.5; two rounds follow, giving -0.5 and 0.5,
    // three calls in all.
    while (again) {
        again = false;
        for (const auto& entry : visit) {
            Timer& timer = *entry;
            if (timer.list != &list || !timer.isLoop || !timer.isRunning || timer.isNeedRemove || timer.time <= 0 ||
                timer.curTime > 0) {
                continue;
            }
            const float due = timer.curTime;
            Fire(timer);
            if (timer.list != &list || timer.curTime != due) continue;
            float next = due + timer.time;
            // For example, -16777216 plus 0.25 rounds back to -16777216 as a float, and the loop
            // would not end.
            if (next == due) next = timer.time; // the period is below the float's step here: drop the backlog
            timer.curTime = next;
            if (next <= 0) again = true;
        }
    }
}

// Countdown timers are dropped without firing; the system timers are then joined, which waits for
// a callback in progress.
void TimerManager::Shutdown() {
    RemoveAllTimer();
    DestroySystemTimer();
}

} // namespace VovavAzurav
