#pragma once
// A scene component that runs callbacks after a delay in real time (milliseconds since the application
// started) or in its own frame count, once, a number of times or forever. Every task gets an integer
// identifier by which it can be stopped. A task created now is first looked at in the next update, and
// fires at most once per update (a repeating task that falls behind does not catch up). Main thread.
// Not to be confused with the framework's VovavAzurav::TimerManager.

#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// The unit of a real-time delay.
enum class TimerType : int { Millisecond = 0, Second = 1, Minute = 2, Hour = 3, Day = 4 };

// Count of a task: 0 repeats forever, 1 is the last firing, n > 1 leaves n firings; a negative count is
// lowered at each firing and so also repeats without end.
struct TimerTask {
    int tid = 0;
    std::function<void()> callback; // may be empty: the task only keeps its schedule
    float destTime = 0;             // due time, milliseconds since start
    float delay = 0;                // milliseconds between firings
    int count = 0;
};

struct FrameTimerTask {
    int tid = 0;
    std::function<void()> callback;
    int destFrame = 0; // due value of the component's frame counter
    int delay = 0;     // frames between firings
    int count = 0;
};

class TimerManager : public engine::Behaviour {
    ENGINE_TYPE(TimerManager)
public:
    static constexpr float MillisecondsPerSecond = 1000;
    static constexpr float SecondsPerMinute = 60;
    static constexpr float MinutesPerHour = 60;
    static constexpr float HoursPerDay = 24;
    static constexpr int MaxTid = 2147483646; // the last identifier issued before wrapping to 0

    TimerManager() = default;
    // A copy starts with no tasks and no identifiers in use.
    TimerManager(const TimerManager& other) : engine::Behaviour(other) {}

    // The component last woken; null when none or once it is destroyed.
    static TimerManager* Instance() { return s_Instance.Get(); }

    // Becomes Instance and writes "TimeSys Init Done" to the console.
    void Awake() override;
    // Fires the due real-time tasks, then the due frame tasks, then releases the identifiers of the tasks
    // that ended in this update.
    void Update() override;

    // A real-time task due `delay` (in `unit`) from now; an undefined unit is logged and taken as
    // milliseconds. Answers the task's identifier.
    int CreateTimer(std::function<void()> callback, float delay, int count = 1,
                    TimerType unit = TimerType::Millisecond);
    // A frame task due `delay` updates of this component from now (0: the next update).
    int CreateFrameTimer(std::function<void()> callback, int delay, int count = 1);
    // Removes the live, else the staged, real-time task with this identifier and frees the identifier;
    // false when there is none.
    bool StopTimer(int tid);
    // The same for frame tasks.
    bool StopFrameTimer(int tid);

    // The next free identifier after the last one chosen (wrapping from MaxTid to 0).
    int GetTid();
    // Frees the identifiers of the tasks that ended in this update.
    void RecycleTid();

    // The last identifier chosen (0 before the first); setting it moves where GetTid goes on from.
    int LastTid() const { return tid; }
    void SetLastTid(int value) { tid = value; }
    // Updates counted so far.
    int FrameCounter() const { return frameCounter; }
    // True while the identifier belongs to a task that has not ended or been stopped.
    bool IsTidInUse(int id) const { return tidLst.contains(id); }
    // Tasks not yet ended or stopped, staged ones included.
    int TimerCount() const { return static_cast<int>(tempTimeLst.size() + taskTimeLst.size()); }
    int FrameTimerCount() const { return static_cast<int>(tempFrameLst.size() + taskFrameLst.size()); }

private:
    // Where the walk over a live list stands, so that a callback that stops tasks keeps it in step.
    struct Walk {
        bool active = false;
        size_t index = 0;            // position of the task being fired
        bool currentRemoved = false; // the task being fired was stopped by its callback
    };

    static float NowMilliseconds();
    void CheckTimeTask();
    void CheckFrameTask();
    template <class Task, class IsDue, class Advance>
    void WalkTasks(std::vector<Task>& live, Walk& walk, IsDue isDue, Advance advance);
    template <class Task>
    static bool RemoveTask(std::vector<Task>& live, Walk& walk, std::vector<Task>& staged, int id);
    void FireCallback(const std::function<void()>& callback);

    static inline engine::Ref<TimerManager> s_Instance;
    static inline std::mutex obj; // taken while an identifier is chosen

    int tid = 0;
    std::unordered_multiset<int> tidLst;
    std::vector<int> recTidLst;
    std::vector<TimerTask> tempTimeLst;
    std::vector<TimerTask> taskTimeLst;
    std::mutex m_taskTimeLock; // guards taskTimeLst in StopTimer
    int frameCounter = 0;
    std::vector<FrameTimerTask> tempFrameLst;
    std::vector<FrameTimerTask> taskFrameLst;
    Walk m_timeWalk;
    Walk m_frameWalk;
};
