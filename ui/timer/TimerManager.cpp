/*
 * Runs callbacks from two schedules, one against a millisecond clock and one against a counter of
 * this component's updates. New tasks wait in a staging list, so a callback that creates one does
 * not disturb the list being walked. An update moves staged tasks to the live list, fires what is
 * due, and reschedules or drops it. Both kinds draw identifiers from one set.
 */
#include "ui/timer/TimerManager.h"

#include <exception>
#include <limits>
#include <string>

#include "engine/app/Clock.h"
#include "engine/console/Debug.h"

ENGINE_REGISTER_TYPE(::TimerManager, "TimerManager", engine::Behaviour)

namespace {
// Frame numbers stop at the largest int instead of overflowing.
int AddFrames(int frame, int delay) {
    const long long sum = static_cast<long long>(frame) + delay;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
} // namespace

void TimerManager::Awake() {
    s_Instance.Reset(this);
    engine::Debug::Log("TimeSys Init Done");
}

void TimerManager::Update() {
    CheckTimeTask();
    CheckFrameTask();
    if (!recTidLst.empty()) RecycleTid();
}

float TimerManager::NowMilliseconds() {
    return static_cast<float>(engine::Time::realtimeSinceStartup()) * MillisecondsPerSecond;
}

int TimerManager::CreateTimer(std::function<void()> callback, float delay, int count, TimerType unit) {
    float milliseconds = delay;
    switch (unit) {
    case TimerType::Millisecond:
        break;
    case TimerType::Second:
        milliseconds = delay * MillisecondsPerSecond;
        break;
    case TimerType::Minute:
        milliseconds = delay * MillisecondsPerSecond * SecondsPerMinute;
        break;
    case TimerType::Hour:
        milliseconds = delay * MillisecondsPerSecond * SecondsPerMinute * MinutesPerHour;
        break;
    case TimerType::Day:
        milliseconds = delay * MillisecondsPerSecond * SecondsPerMinute * MinutesPerHour * HoursPerDay;
        break;
    default:
        engine::Debug::Log("Wrong timer unit type " + std::to_string(static_cast<int>(unit)) +
                           ", the delay is taken as milliseconds");
        break;
    }
    const int id = GetTid();
    tempTimeLst.push_back({id, std::move(callback), NowMilliseconds() + milliseconds, milliseconds, count});
    tidLst.insert(id);
    return id;
}

int TimerManager::CreateFrameTimer(std::function<void()> callback, int delay, int count) {
    const int id = GetTid();
    // With the counter at 10, a delay of 2 is due at 12; delays of 0 and 1 both fire when it
    // reaches 11.
    tempFrameLst.push_back({id, std::move(callback), AddFrames(frameCounter, delay), delay, count});
    tidLst.insert(id);
    return id;
}

int TimerManager::GetTid() {
    std::lock_guard lock(obj);
    // With 5 chosen last and 6 in use, the answer is 7. The identifier counts as used only once
    // the caller puts it in tidLst.
    do {
        tid = tid >= MaxTid ? 0 : tid + 1;
    } while (tidLst.contains(tid));
    return tid;
}

template <class Task>
bool TimerManager::RemoveTask(std::vector<Task>& live, Walk& walk, std::vector<Task>& staged, int id) {
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i].tid != id) continue;
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        // Keep a running walk on the task it would visit next.
        if (walk.active) {
            // Tasks behind the erased one move down a place: with the walk at 3, erasing 1 brings
            // its task to 2.
            if (i < walk.index) {
                --walk.index;
            } else if (i == walk.index) {
                walk.currentRemoved = true;
            }
        }
        return true;
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        if (staged[i].tid != id) continue;
        staged.erase(staged.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

bool TimerManager::StopTimer(int id) {
    bool removed = false;
    {
        std::lock_guard lock(m_taskTimeLock);
        removed = RemoveTask(taskTimeLst, m_timeWalk, tempTimeLst, id);
    }
    if (removed) {
        // Erasing through the iterator takes out a single entry; erasing by value would drop every
        // equal one from the multiset.
        if (auto it = tidLst.find(id); it != tidLst.end()) tidLst.erase(it);
    }
    return removed;
}

bool TimerManager::StopFrameTimer(int id) {
    if (!RemoveTask(taskFrameLst, m_frameWalk, tempFrameLst, id)) return false;
    if (auto it = tidLst.find(id); it != tidLst.end()) tidLst.erase(it);
    return true;
}

void TimerManager::RecycleTid() {
    for (int id : recTidLst) {
        if (auto it = tidLst.find(id); it != tidLst.end()) tidLst.erase(it);
    }
    recTidLst.clear();
}

void TimerManager::FireCallback(const std::function<void()>& callback) {
    if (!callback) return;
    // An exception let out of here would end the walk with active still set and leave the later
    // tasks unvisited.
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Debug::Log(e.what());
    } catch (...) {
        engine::Debug::Log("Unknown exception in a timer callback");
    }
}

template <class Task, class IsDue, class Advance>
void TimerManager::WalkTasks(std::vector<Task>& live, Walk& walk, IsDue isDue, Advance advance) {
    walk.active = true;
    walk.index = 0;
    while (walk.index < live.size()) {
        if (!isDue(live[walk.index])) {
            ++walk.index;
            continue;
        }
        walk.currentRemoved = false;
        // A copy: the callback may stop its own task, which destroys the stored one.
        const std::function<void()> callback = live[walk.index].callback;
        FireCallback(callback);
        // The index stays, since the next task has already moved into this place.
        if (walk.currentRemoved) continue; // stopped by a callback: its identifier is already free
        Task& task = live[walk.index];
        // A count of 3 fires at 3, 2 and 1, then the task goes. Its identifier stays taken until
        // RecycleTid, so no task created before then can receive it.
        if (task.count == 1) {
            recTidLst.push_back(task.tid);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(walk.index));
            continue;
        }
        // Negative counts repeat without end; they stop falling at the smallest int.
        if (task.count > 1 || (task.count < 0 && task.count > std::numeric_limits<int>::min())) --task.count;
        advance(task);
        ++walk.index;
    }
    walk.active = false;
}

void TimerManager::CheckTimeTask() {
    {
        // The lock ends before the walk: a callback may call StopTimer, which takes this same
        // non-recursive mutex and would otherwise deadlock.
        std::lock_guard lock(m_taskTimeLock);
        for (TimerTask& task : tempTimeLst)
            taskTimeLst.push_back(std::move(task));
        tempTimeLst.clear();
    }
    // The next due time counts from the last due time, not from now: due at 1000 with a delay of
    // 100 and fired at 1016, a task is next due at 1100.
    WalkTasks(
        taskTimeLst, m_timeWalk, [](const TimerTask& task) { return NowMilliseconds() >= task.destTime; },
        [](TimerTask& task) { task.destTime += task.delay; });
}

void TimerManager::CheckFrameTask() {
    for (FrameTimerTask& task : tempFrameLst)
        taskFrameLst.push_back(std::move(task));
    tempFrameLst.clear();
    // Counted after the staged tasks join and before the walk, so a frame task created by a
    // real-time callback earlier in this update is already in the list.
    frameCounter = AddFrames(frameCounter, 1);
    WalkTasks(
        taskFrameLst, m_frameWalk, [this](const FrameTimerTask& task) { return frameCounter >= task.destFrame; },
        [](FrameTimerTask& task) { task.destFrame = AddFrames(task.destFrame, task.delay); });
}
