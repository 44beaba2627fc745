#pragma once
// Internals shared by the task types, the awaitables and the scheduler: the state
// every task frame carries, and the parked-wait node that the frame stages drain.
// Everything here is main-thread only.

#include <coroutine>
#include <cstdint>
#include <exception>

namespace tasks {

// Where a task stands. A task ended by an OperationCanceledException is Canceled, not Faulted.
enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// The frame stage at which a wait resumes. Each resumes after the engine's own work at that stage, at the
// next run of the stage: awaited during a frame before the stage, the same frame's run.
enum class Timing {
    EarlyUpdateEnd = 0, // end of the early-update stage (after the time update, before pending starts)
    NextUpdate,         // after all Update callbacks
    LateUpdate,         // after all LateUpdate callbacks
    EndOfFrame,         // after rendering would happen, before the destroy queue
    PostFrame,          // after the destroy queue and the scene switch
};

namespace detail {

inline constexpr int kStageCount = 5; // one per Timing
inline constexpr int kUpdateStage = static_cast<int>(Timing::NextUpdate);
inline constexpr int kPostFrameStage = static_cast<int>(Timing::PostFrame);

// Frame steps are floats; summed over many frames they fall short of the exact total by a little.
inline constexpr double kTimeSumRelativeError = 1e-5;
// Whether `elapsed` seconds of summed frame steps have reached `seconds`.
inline bool ReachedTime(double elapsed, double seconds) { return elapsed >= seconds * (1 - kTimeSumRelativeError); }

struct PromiseBase;
struct RoutineState;

// A parked wait. It lives in the waiting coroutine's frame and is listed at one stage until it fires.
struct Node {
    using Poll = bool (*)(Node&); // true when the wait is over; asked only while the waiting chain may run

    explicit Node(Poll p) noexcept : poll(p) {}
    // Awaiters move before they are parked, never after.
    Node(Node&& other) noexcept : poll(other.poll) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    PromiseBase* promise = nullptr; // the waiting frame
    Poll poll;
    uint32_t index = 0; // slot in its stage buffer
    uint8_t stage = 0;
    uint8_t buffer = 0;
    bool linked = false;
};

// Lists the node at the stage's next run.
void Park(Node& node, PromiseBase& promise, int stage);
void Unpark(Node& node) noexcept;
// The node's wait ended outside a stage drain (an engine event): resume its frame now, or keep it parked
// when its routine holds it back.
void Fire(Node& node) noexcept;

inline Node::~Node() {
    if (linked) Unpark(*this);
}

// Told when an awaited task completes; returns the coroutine to transfer to (a no-op handle for none).
struct Completion {
    virtual std::coroutine_handle<> OnTaskCompleted(PromiseBase& task) noexcept = 0;
    // The awaited task is being freed before completing (its Task went in a teardown or a reset).
    virtual void OnTaskGone() noexcept {}

protected:
    ~Completion() = default;
};

struct Counters {
    int running = 0;  // task bodies on the call stack; frames are freed only when none is
    int live = 0;     // task frames allocated
    int teardown = 0; // > 0 while frames of a stopped routine or a reset are being freed
};
inline Counters g_counters;

bool ResumeNodeReady(Node&) noexcept;

// The part of a task's promise that does not depend on its result type.
struct PromiseBase {
    PromiseBase() noexcept : resumeNode(&ResumeNodeReady) { ++g_counters.live; }
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() { --g_counters.live; }

    void unhandled_exception() noexcept;

    // Called by every awaiter around a real suspension.
    void OnSuspend() noexcept {
        suspended = true;
        --g_counters.running;
    }
    void OnResume() noexcept {
        if (!suspended) return;
        suspended = false;
        ++g_counters.running;
    }

    TaskStatus Status() const noexcept {
        return status == TaskStatus::Pending && abandoned ? TaskStatus::Canceled : status;
    }

    std::coroutine_handle<> self;    // this frame
    PromiseBase* parent = nullptr;   // the frame awaiting this one (routine checks walk these links)
    Completion* waiter = nullptr;    // told when this task completes
    RoutineState* routine = nullptr; // set on the outermost frame of a routine
    std::exception_ptr exception;
    TaskStatus status = TaskStatus::Pending;
    bool canceled = false;   // the exception is an OperationCanceledException
    bool handleAlive = true; // a Task still refers to this frame
    bool awaited = false;    // an awaiter waits for it or has yet to take its result; it frees the frame then
    bool observed = false;   // the result or the exception was taken
    bool abandoned = false;  // will never run again (dropped by Scheduler::Reset)
    bool suspended = false;  // not on the call stack
    Node resumeNode;         // parks this frame when its continuation has to wait
};

// The first part of a task runs at once (eager start).
struct InitialAwaiter {
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { ++g_counters.running; }
};

std::coroutine_handle<> OnFinished(PromiseBase& promise) noexcept;

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) const noexcept {
        return OnFinished(handle.promise());
    }
    void await_resume() const noexcept {}
};

// The awaiting frame may go on: its handle when it may run now, a no-op handle when it was parked.
std::coroutine_handle<> ContinueTransfer(PromiseBase& awaiting) noexcept;
// The last Task handle of a frame went away.
void ReleaseHandle(PromiseBase& promise) noexcept;
// Forget(): like ReleaseHandle, but the task runs on even inside a teardown.
void ForgetHandle(PromiseBase& promise) noexcept;
// The awaiter of `task` lets go of it (took its result, or its own frame is being freed).
void LetGo(PromiseBase& task, Completion& awaiter) noexcept;
// Hands a fault that nobody took to the unobserved-exception handler.
void ReportUnobserved(std::exception_ptr exception) noexcept;

} // namespace detail
} // namespace tasks
