#pragma once
// What a task can wait for on the frame loop: frame stages, frames, delays, predicates and engine
// operations. Each is awaited with co_await from a tasks::Task coroutine, once. Every wait takes an
// optional token: a token already cancelled ends the wait at once, one cancelled during the wait ends it at
// the wait's next stage run; either way the task resumes with OperationCanceledException. The awaiters are
// moved into the awaiting frame; keep them as temporaries (co_await tasks::Delay(1)).
// Resumption happens on the main thread at the frame stages; waits of a routine whose owner's object is
// inactive hold still (see Routine.h).

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/detail/Core.h"

namespace engine {
class AsyncOperation;
}

namespace tasks {
namespace detail {

template <class P>
concept TaskPromiseType = std::is_base_of_v<PromiseBase, P>;

// A wait listed at one frame stage, finished when its poll says so.
class StageWait : public Node {
public:
    bool await_ready() noexcept { return Finished(); }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> handle) {
        Park(*this, handle.promise(), m_stage);
        handle.promise().OnSuspend();
    }
    void await_resume();

protected:
    StageWait(Poll poll, int stage, CancellationToken token) noexcept
        : Node(poll), m_token(std::move(token)), m_stage(stage) {}
    // True (and the wait marked cancelled) once the token is cancelled.
    bool PollCanceled() noexcept;
    // True when the wait needs no suspension: cancelled already, or failed before it began.
    bool Finished() noexcept { return m_error != nullptr || PollCanceled(); }

    CancellationToken m_token;
    std::exception_ptr m_error; // raised into the task on resumption
    int m_stage;
    bool m_canceled = false;
};

class YieldAwaiter final : public StageWait {
public:
    YieldAwaiter(Timing timing, CancellationToken token) noexcept;

private:
    static bool Poll(Node& node) noexcept;
};

class NextFrameAwaiter final : public StageWait {
public:
    explicit NextFrameAwaiter(CancellationToken token) noexcept;

private:
    static bool Poll(Node& node) noexcept;
    int m_startFrame;
};

class DelayFrameAwaiter final : public StageWait {
public:
    DelayFrameAwaiter(int frames, CancellationToken token) noexcept;

private:
    static bool Poll(Node& node) noexcept;
    int m_startFrame;
    int m_remaining;  // update stages still to count
    bool m_skipStart; // the frame the wait began in does not count
};

class DelayAwaiter final : public StageWait {
public:
    DelayAwaiter(float seconds, bool ignoreTimeScale, CancellationToken token) noexcept;

private:
    static bool Poll(Node& node) noexcept;
    double m_seconds;
    double m_elapsed = 0;
    int m_startFrame;
    bool m_unscaled;
};

class PredicateAwaiter final : public StageWait {
public:
    PredicateAwaiter(std::function<bool()> predicate, bool until, Timing timing, CancellationToken token);

private:
    static bool Poll(Node& node) noexcept;
    std::function<bool()> m_predicate;
    bool m_until; // finish when the predicate returns this
};

// Waits for an engine operation's completed event; listed at the update stage so that a cancelled token
// is seen there.
class OperationAwaiter final : public Node {
public:
    OperationAwaiter(std::shared_ptr<engine::AsyncOperation> operation, CancellationToken token);
    OperationAwaiter(OperationAwaiter&& other) noexcept; // before it is parked
    ~OperationAwaiter();
    bool await_ready();
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> handle) {
        Park(*this, handle.promise(), kUpdateStage);
        Subscribe();
        handle.promise().OnSuspend();
    }
    void await_resume();

private:
    static bool Poll(Node& node) noexcept;
    void Subscribe();
    void Unsubscribe() noexcept;
    void OnCompleted() noexcept;

    std::shared_ptr<engine::AsyncOperation> m_operation;
    CancellationToken m_token;
    uint64_t m_subscription = 0;
    bool m_done = false;
    bool m_canceled = false;
};

template <class T> inline constexpr bool kIsOperationPointer = false;
template <class T>
inline constexpr bool kIsOperationPointer<std::shared_ptr<T>> = std::is_base_of_v<engine::AsyncOperation, T>;

} // namespace detail

// Resumes at the next run of the timing's stage (this frame's when it has not run yet).
detail::YieldAwaiter Yield(Timing timing = Timing::NextUpdate, CancellationToken token = {});
// Resumes at the update stage of the next frame, never of the current one.
detail::NextFrameAwaiter NextFrame(CancellationToken token = {});
// Resumes at the end of this frame (of the next one when this frame's end has passed).
detail::YieldAwaiter WaitForEndOfFrame(CancellationToken token = {});
// Resumes at the update stage once `seconds` of frame time have passed, counted from the next frame:
// scaled time (standing still at time scale 0) or, with ignoreTimeScale, unscaled time. Zero or less
// waits one frame.
detail::DelayAwaiter Delay(float seconds, bool ignoreTimeScale = false, CancellationToken token = {});
// Resumes at the update stage `frames` frames after this one; zero or less resumes at the next update stage.
detail::DelayFrameAwaiter DelayFrame(int frames, CancellationToken token = {});
// Asks the predicate at each run of the timing's stage, starting with the next, and resumes when it holds.
// An exception from the predicate is raised into the task; an empty predicate raises std::invalid_argument.
detail::PredicateAwaiter WaitUntil(std::function<bool()> predicate, Timing timing = Timing::NextUpdate,
                                   CancellationToken token = {});
// As WaitUntil, resuming when the predicate no longer holds.
detail::PredicateAwaiter WaitWhile(std::function<bool()> predicate, Timing timing = Timing::NextUpdate,
                                   CancellationToken token = {});
// Resumes when the operation's completed event fires (inside that event), or at once when it is done
// already; a null operation raises std::invalid_argument. `co_await operation` is the same without a token.
detail::OperationAwaiter WaitForOperation(std::shared_ptr<engine::AsyncOperation> operation,
                                          CancellationToken token = {});

} // namespace tasks
