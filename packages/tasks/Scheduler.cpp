#include "packages/tasks/Scheduler.h"

// Sections:
//   [runtime]      the scheduler's state and its stage hooks
//   [chains]       whether a waiting frame may run: routine owners, stops and resets
//   [stages]       parking waits and draining them at the frame stages
//   [frames]       task completion and the freeing of task frames
//   [routines]     the routine list and the freeing of stopped routines
//   [timers]       CancelAfter
//   [reset]        Scheduler::Reset

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/Task.h"
#include "packages/tasks/detail/Core.h"
#include "packages/tasks/detail/RoutineState.h"

namespace tasks {
namespace detail {
namespace {

// ---- [runtime] --------------------------------------------------------------

constexpr engine::FrameStage kEngineStages[kStageCount] = {
    engine::FrameStage::EarlyUpdate, engine::FrameStage::Update, engine::FrameStage::LateUpdate,
    engine::FrameStage::EndOfFrame, engine::FrameStage::PostFrame};

// Freeing frames can park new waits (a destructor may start a task); a reset gives up after this many passes.
constexpr int kMaxResetPasses = 16;

struct StageQueue {
    std::vector<Node*> buffers[2]; // null entries are waits that left early
    uint8_t current = 0;           // the buffer new waits go to; the other one is being drained
};

struct Runtime {
    std::array<StageQueue, kStageCount> stages;
    size_t pending = 0; // waits listed
    bool hooksAdded = false;
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<std::shared_ptr<RoutineState>> releases; // stopped routines waiting to be freed
    std::vector<std::shared_ptr<CancelState>> timers;
    std::vector<std::shared_ptr<CancelState>> timersTicking;
    std::function<void(std::exception_ptr)> unobservedHandler;
};

// Never destroyed: frames still waiting at exit must not be reached through freed lists.
Runtime& Rt() {
    static Runtime& runtime = *new Runtime();
    return runtime;
}

struct TeardownScope {
    TeardownScope() { ++g_counters.teardown; }
    ~TeardownScope() { --g_counters.teardown; }
    TeardownScope(const TeardownScope&) = delete;
    TeardownScope& operator=(const TeardownScope&) = delete;
};

void RunStage(int stage);

void EnsureHooks() {
    Runtime& rt = Rt();
    if (rt.hooksAdded) return;
    rt.hooksAdded = true;
    for (int stage = 0; stage < kStageCount; ++stage) {
        engine::Player::AddStageHook(kEngineStages[stage], [stage] { RunStage(stage); });
    }
}

// ---- [chains] ---------------------------------------------------------------

enum class Chain {
    Live,      // may run
    Paused,    // its routine's owner is inactive
    Ended,     // its routine was stopped or lost its owner
    Abandoned, // dropped by a reset
};

bool IsActive(const engine::Behaviour& owner) {
    const engine::GameObject* go = owner.gameObject();
    return go != nullptr && go->activeInHierarchy();
}

// Walks from the frame to the outermost frame awaiting it.
Chain Inspect(PromiseBase& promise, RoutineState*& ended) {
    for (PromiseBase* frame = &promise; frame != nullptr; frame = frame->parent) {
        if (frame->abandoned) return Chain::Abandoned;
        RoutineState* routine = frame->routine;
        if (routine == nullptr) continue;
        if (!routine->stopped) {
            const engine::Behaviour* owner = routine->owner.Get();
            if (owner == nullptr) {
                routine->stopped = true;
            } else if (!IsActive(*owner)) {
                return Chain::Paused;
            }
        }
        if (routine->stopped) {
            ended = routine;
            return Chain::Ended;
        }
    }
    return Chain::Live;
}

// ---- [stages] ---------------------------------------------------------------

void Step(Node& node) noexcept {
    PromiseBase& promise = *node.promise;
    RoutineState* ended = nullptr;
    switch (Inspect(promise, ended)) {
    case Chain::Live:
        if (node.poll(node)) {
            promise.self.resume();
        } else {
            Park(node, promise, node.stage);
        }
        return;
    case Chain::Paused:
        Park(node, promise, node.stage);
        return;
    case Chain::Ended:
        // Stays listed until the routine's frames are freed; a wait that outlives them goes on by itself.
        Park(node, promise, node.stage);
        RequestRelease(*ended);
        return;
    case Chain::Abandoned:
        return;
    }
}

void TickTimers();
void SweepRoutines();

void RunStage(int stage) {
    Runtime& rt = Rt();
    if (stage == kUpdateStage) TickTimers();
    if (stage == kPostFrameStage) SweepRoutines();
    StageQueue& queue = rt.stages[stage];
    const uint8_t draining = queue.current;
    queue.current ^= 1;
    std::vector<Node*>& buffer = queue.buffers[draining];
    for (size_t i = 0; i < buffer.size(); ++i) {
        Node* node = buffer[i];
        if (node == nullptr) continue;
        buffer[i] = nullptr;
        node->linked = false;
        --rt.pending;
        Step(*node);
        ReleasePending();
    }
    buffer.clear();
    ReleasePending();
}

// ---- [frames] ---------------------------------------------------------------

void ReportIfUnobserved(PromiseBase& promise) noexcept {
    if (promise.status != TaskStatus::Faulted || promise.observed) return;
    promise.observed = true;
    ReportUnobserved(promise.exception);
}

void DefaultReport(std::exception_ptr exception) noexcept {
    try {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        } catch (...) {
            engine::Debug::LogException("Exception: unknown exception", "");
        }
    } catch (...) {
        // The console itself failed; there is nowhere left to report to.
    }
}

// Frees a waiting frame together with the running tasks whose Tasks it holds.
void TearDown(PromiseBase& promise) noexcept {
    TeardownScope scope;
    promise.self.destroy();
}

// ---- [routines] -------------------------------------------------------------

void ReleaseRoutine(RoutineState& routine, bool tearDown) noexcept {
    Runtime& rt = Rt();
    const std::shared_ptr<RoutineState> keep = rt.routines[routine.index];
    if (routine.index + 1 != rt.routines.size()) {
        rt.routines[routine.index] = std::move(rt.routines.back());
        rt.routines[routine.index]->index = routine.index;
    }
    rt.routines.pop_back();
    routine.registered = false;
    routine.stopped = true;
    Task<> root = std::move(routine.task);
    if (auto* promise = TaskAccess::Promise(root)) promise->routine = nullptr;
    if (tearDown) {
        TeardownScope scope;
        root = {};
    } else {
        root = {};
    }
}

void SweepRoutines() {
    Runtime& rt = Rt();
    // Owners destroyed during the frame: free their routines now rather than at their next wake-up.
    for (const auto& routine : rt.routines) {
        if (!routine->stopped && routine->owner == nullptr) RequestRelease(*routine);
    }
    ReleasePending();
}

// ---- [timers] ---------------------------------------------------------------

void TickTimers() {
    Runtime& rt = Rt();
    if (rt.timers.empty()) return;
    rt.timersTicking.swap(rt.timers);
    const int frame = engine::Time::frameCount();
    for (auto& state : rt.timersTicking) {
        CancelState& timer = *state;
        if (!timer.timerActive || timer.cancelled || timer.disposed) {
            timer.timerListed = false;
            continue;
        }
        if (frame != timer.timerStartFrame) {
            timer.timerElapsed += timer.timerUnscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
            if (ReachedTime(timer.timerElapsed, timer.timerSeconds)) {
                timer.timerListed = false;
                timer.timerActive = false;
                engine::Player::SafeCall([&timer] { Cancel(timer); });
                continue;
            }
        }
        rt.timers.push_back(std::move(state));
    }
    rt.timersTicking.clear();
}

} // namespace

// ---- [stages] ---------------------------------------------------------------

bool ResumeNodeReady(Node&) noexcept { return true; }

void Park(Node& node, PromiseBase& promise, int stage) {
    Runtime& rt = Rt();
    EnsureHooks();
    StageQueue& queue = rt.stages[stage];
    std::vector<Node*>& buffer = queue.buffers[queue.current];
    buffer.push_back(&node);
    node.promise = &promise;
    node.stage = static_cast<uint8_t>(stage);
    node.buffer = queue.current;
    node.index = static_cast<uint32_t>(buffer.size() - 1);
    node.linked = true;
    ++rt.pending;
}

void Unpark(Node& node) noexcept {
    Runtime& rt = Rt();
    rt.stages[node.stage].buffers[node.buffer][node.index] = nullptr;
    node.linked = false;
    --rt.pending;
}

void Fire(Node& node) noexcept {
    if (!node.linked) return; // dropped by a reset: the frame never runs again
    Unpark(node);
    Step(node);
    ReleasePending();
}

// ---- [frames] ---------------------------------------------------------------

void PromiseBase::unhandled_exception() noexcept {
    exception = std::current_exception();
    try {
        throw;
    } catch (const OperationCanceledException&) {
        canceled = true;
    } catch (...) {
    }
}

std::coroutine_handle<> OnFinished(PromiseBase& promise) noexcept {
    --g_counters.running;
    promise.suspended = true;
    promise.status =
        !promise.exception ? TaskStatus::Succeeded : (promise.canceled ? TaskStatus::Canceled : TaskStatus::Faulted);
    if (Completion* waiter = promise.waiter) {
        promise.waiter = nullptr;
        return waiter->OnTaskCompleted(promise);
    }
    if (RoutineState* routine = promise.routine) {
        ReleaseRoutine(*routine, false); // frees this frame; its fault goes to the unobserved handler
        return std::noop_coroutine();
    }
    if (!promise.handleAlive) {
        ReportIfUnobserved(promise);
        promise.self.destroy();
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> ContinueTransfer(PromiseBase& awaiting) noexcept {
    RoutineState* ended = nullptr;
    switch (Inspect(awaiting, ended)) {
    case Chain::Live:
        return awaiting.self;
    case Chain::Paused:
        Park(awaiting.resumeNode, awaiting, kUpdateStage);
        break;
    case Chain::Ended:
        Park(awaiting.resumeNode, awaiting, kUpdateStage);
        RequestRelease(*ended);
        break;
    case Chain::Abandoned:
        break;
    }
    return std::noop_coroutine();
}

namespace {

// Frees a frame that no Task and no awaiter holds any more: a completed one at once, a pending one when it
// must end with a teardown; otherwise a pending task is detached and frees itself when it completes.
void FreeIfUnowned(PromiseBase& promise) noexcept {
    if (promise.status != TaskStatus::Pending) {
        ReportIfUnobserved(promise);
        promise.self.destroy();
        return;
    }
    // Frames are freed only while no task body runs, so a pending frame here is always suspended.
    if ((g_counters.teardown > 0 || promise.abandoned) && promise.suspended) TearDown(promise);
}

// The Task of an awaited frame went; `ends` says whether the frame has to end now rather than at its awaiter.
void ReleaseAwaited(PromiseBase& promise, bool ends) noexcept {
    if (!ends || promise.status != TaskStatus::Pending || !promise.suspended) return; // its awaiter frees it
    Completion* awaiter = std::exchange(promise.waiter, nullptr);
    promise.parent = nullptr;
    promise.awaited = false;
    if (awaiter != nullptr) awaiter->OnTaskGone();
    TearDown(promise);
}

} // namespace

void ReleaseHandle(PromiseBase& promise) noexcept {
    promise.handleAlive = false;
    if (promise.awaited) {
        ReleaseAwaited(promise, g_counters.teardown > 0 || promise.abandoned);
        return;
    }
    FreeIfUnowned(promise);
}

void ForgetHandle(PromiseBase& promise) noexcept {
    promise.handleAlive = false;
    if (promise.awaited) {
        ReleaseAwaited(promise, promise.abandoned);
        return;
    }
    if (promise.status != TaskStatus::Pending) {
        ReportIfUnobserved(promise);
        promise.self.destroy();
        return;
    }
    if (promise.abandoned && promise.suspended) TearDown(promise);
}

void LetGo(PromiseBase& task, Completion& awaiter) noexcept {
    if (task.waiter == &awaiter) {
        task.waiter = nullptr;
        task.parent = nullptr;
    }
    task.awaited = false;
    if (!task.handleAlive) FreeIfUnowned(task);
}

void ReportUnobserved(std::exception_ptr exception) noexcept {
    Runtime& rt = Rt();
    if (!rt.unobservedHandler) {
        DefaultReport(exception);
        return;
    }
    // A copy: the handler may replace itself.
    const auto handler = rt.unobservedHandler;
    engine::Player::SafeCall([&] { handler(exception); });
}

// ---- [routines] -------------------------------------------------------------

void AddRoutine(const std::shared_ptr<RoutineState>& routine) {
    Runtime& rt = Rt();
    EnsureHooks();
    routine->index = rt.routines.size();
    routine->registered = true;
    rt.routines.push_back(routine);
}

void RequestRelease(RoutineState& routine) {
    routine.stopped = true;
    if (routine.releaseQueued || !routine.registered) return;
    Runtime& rt = Rt();
    routine.releaseQueued = true;
    rt.releases.push_back(rt.routines[routine.index]);
}

void ReleasePending() noexcept {
    Runtime& rt = Rt();
    // Freeing frames while a task body runs could free the frame it runs in, or locals it refers to.
    if (g_counters.running != 0 || g_counters.teardown != 0 || rt.releases.empty()) return;
    // In the order asked; freeing may ask for more, which join the end.
    for (size_t i = 0; i < rt.releases.size(); ++i) {
        const std::shared_ptr<RoutineState> routine = rt.releases[i];
        routine->releaseQueued = false;
        if (routine->registered) ReleaseRoutine(*routine, true);
    }
    rt.releases.clear();
}

const std::vector<std::shared_ptr<RoutineState>>& Routines() { return Rt().routines; }

// ---- [timers] ---------------------------------------------------------------

void ListTimer(const std::shared_ptr<CancelState>& state) {
    if (state->timerListed) return;
    EnsureHooks();
    state->timerListed = true;
    Rt().timers.push_back(state);
}

} // namespace detail

void SetUnobservedExceptionHandler(std::function<void(std::exception_ptr)> handler) {
    detail::Rt().unobservedHandler = std::move(handler);
}

// ---- [reset] ----------------------------------------------------------------

namespace {

// Marks the frame and every frame awaiting it as never to run again, and frees the outermost one when no
// Task holds it (the others go with it).
void DropChain(detail::Node& node) noexcept {
    detail::PromiseBase* top = node.promise;
    for (detail::PromiseBase* frame = node.promise; frame != nullptr; frame = frame->parent) {
        frame->abandoned = true;
        top = frame;
    }
    if (!top->handleAlive && top->routine == nullptr && top->suspended) detail::TearDown(*top);
}

} // namespace

void Scheduler::Reset() {
    if (engine::Player::Instance().InFrame() || detail::g_counters.running != 0) {
        throw std::logic_error("Scheduler::Reset inside a frame or a task");
    }
    detail::Runtime& rt = detail::Rt();
    while (!rt.routines.empty()) {
        const std::shared_ptr<detail::RoutineState> routine = rt.routines.back();
        detail::ReleaseRoutine(*routine, true);
    }
    rt.releases.clear();
    for (int pass = 0; pass < detail::kMaxResetPasses && rt.pending > 0; ++pass) {
        for (auto& queue : rt.stages) {
            for (auto& buffer : queue.buffers) {
                for (size_t i = 0; i < buffer.size(); ++i) {
                    detail::Node* node = buffer[i];
                    if (node == nullptr) continue;
                    buffer[i] = nullptr;
                    node->linked = false;
                    --rt.pending;
                    DropChain(*node);
                }
            }
        }
    }
    for (auto& queue : rt.stages) {
        // Waits still listed after the last pass are dropped as they are.
        for (auto& buffer : queue.buffers) {
            for (detail::Node* node : buffer) {
                if (node != nullptr) node->linked = false;
            }
        }
        queue.buffers[0].clear();
        queue.buffers[1].clear();
        queue.current = 0;
    }
    rt.pending = 0;
    for (auto& timer : rt.timers) {
        timer->timerListed = false;
        timer->timerActive = false;
    }
    rt.timers.clear();
}

size_t Scheduler::PendingCount() { return detail::Rt().pending; }

size_t Scheduler::LiveTaskCount() { return static_cast<size_t>(detail::g_counters.live); }

} // namespace tasks
