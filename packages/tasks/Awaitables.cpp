/*
 * Implements the waits that suspend a task until a frame stage, a later frame, a time, a predicate
 * or an engine operation releases it. The factories at the end build an awaiter, whose await_ready
 * skips suspension if the wait is already settled; otherwise await_suspend parks it as a Node and
 * its static Poll reports when it is finished. Poll records cancellation or an error in the
 * awaiter, and await_resume later turns that record into an exception inside the task.
 * OperationAwaiter differs in that the operation's event ends the wait, while its Poll watches the
 * token.
 */
#include "packages/tasks/Awaitables.h"

#include <stdexcept>
#include <utility>

#include "engine/app/Clock.h"
#include "engine/scene/Scene.h"

namespace tasks {
namespace detail {
void StageWait::await_resume() {
    // A wait that was ready at once skipped await_suspend and was not parked, so promise can be
    // null. OnResume comes before the throws so that it also runs for failed and cancelled waits.
    if (promise != nullptr) promise->OnResume();
    if (m_error) std::rethrow_exception(m_error);
    if (m_canceled) throw OperationCanceledException(m_token);
}

bool StageWait::PollCanceled() noexcept {
    if (!m_token.IsCancellationRequested()) return false;
    m_canceled = true;
    return true;
}

YieldAwaiter::YieldAwaiter(Timing timing, CancellationToken token) noexcept
    : StageWait(&Poll, static_cast<int>(timing), std::move(token)) {}

bool YieldAwaiter::Poll(Node& node) noexcept {
    // The result is dropped because this wait ends at its first poll either way; the call matters
    // for setting m_canceled, which await_resume reads.
    static_cast<YieldAwaiter&>(node).PollCanceled();
    return true;
}

NextFrameAwaiter::NextFrameAwaiter(CancellationToken token) noexcept
    : StageWait(&Poll, kUpdateStage, std::move(token)), m_startFrame(engine::Time::frameCount()) {}

bool NextFrameAwaiter::Poll(Node& node) noexcept {
    auto& self = static_cast<NextFrameAwaiter&>(node);
    return self.PollCanceled() || engine::Time::frameCount() != self.m_startFrame;
}

// With frames 3 begun in frame 10, the poll in frame 10 is skipped and those in 11, 12 and 13 take
// m_remaining to 2, 1 and 0, so the task resumes in 13. With frames 0, one poll is counted and the
// start frame is not skipped.
DelayFrameAwaiter::DelayFrameAwaiter(int frames, CancellationToken token) noexcept
    : StageWait(&Poll, kUpdateStage, std::move(token)), m_startFrame(engine::Time::frameCount()),
      m_remaining(frames > 0 ? frames : 1), m_skipStart(frames > 0) {}

bool DelayFrameAwaiter::Poll(Node& node) noexcept {
    auto& self = static_cast<DelayFrameAwaiter&>(node);
    if (self.PollCanceled()) return true;
    if (self.m_skipStart && engine::Time::frameCount() == self.m_startFrame) return false;
    return --self.m_remaining <= 0;
}

DelayAwaiter::DelayAwaiter(float seconds, bool ignoreTimeScale, CancellationToken token) noexcept
    : StageWait(&Poll, kUpdateStage, std::move(token)), m_seconds(seconds > 0 ? seconds : 0),
      m_startFrame(engine::Time::frameCount()), m_unscaled(ignoreTimeScale) {}

bool DelayAwaiter::Poll(Node& node) noexcept {
    auto& self = static_cast<DelayAwaiter&>(node);
    if (self.PollCanceled()) return true;
    // The frame the delay began in has already been partly lived; counting starts with the next one.
    if (engine::Time::frameCount() == self.m_startFrame) return false;
    self.m_elapsed += self.m_unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    return ReachedTime(self.m_elapsed, self.m_seconds);
}

PredicateAwaiter::PredicateAwaiter(std::function<bool()> predicate, bool until, Timing timing, CancellationToken token)
    : StageWait(&Poll, static_cast<int>(timing), std::move(token)), m_predicate(std::move(predicate)), m_until(until) {
    // A stored error makes await_ready return true, so the empty function is not polled and
    // await_resume throws.
    if (!m_predicate) m_error = std::make_exception_ptr(std::invalid_argument("the wait's predicate is empty"));
}

bool PredicateAwaiter::Poll(Node& node) noexcept {
    auto& self = static_cast<PredicateAwaiter&>(node);
    if (self.PollCanceled()) return true;
    try {
        return self.m_predicate() == self.m_until;
    } catch (...) {
        // Poll is noexcept, so an escaping exception would terminate the program; it is kept for
        // await_resume instead.
        self.m_error = std::current_exception();
        return true;
    }
}

OperationAwaiter::OperationAwaiter(std::shared_ptr<engine::AsyncOperation> operation, CancellationToken token)
    : Node(&Poll), m_operation(std::move(operation)), m_token(std::move(token)) {}

// Zeroing the source's subscription keeps its destructor from using the operation pointer it has
// just given up.
OperationAwaiter::OperationAwaiter(OperationAwaiter&& other) noexcept
    : Node(std::move(other)), m_operation(std::move(other.m_operation)), m_token(std::move(other.m_token)),
      m_subscription(std::exchange(other.m_subscription, 0)), m_done(other.m_done), m_canceled(other.m_canceled) {}

OperationAwaiter::~OperationAwaiter() { Unsubscribe(); }

bool OperationAwaiter::await_ready() {
    if (!m_operation) return true;
    // Checked before isDone, so a cancelled token wins even over a finished operation.
    if (m_token.IsCancellationRequested()) {
        m_canceled = true;
        return true;
    }
    return m_operation->isDone();
}

void OperationAwaiter::await_resume() {
    if (promise != nullptr) promise->OnResume();
    // After a cancelled wait the completed handler is still registered, so it is removed here.
    Unsubscribe();
    if (!m_operation) throw std::invalid_argument("WaitForOperation: the operation is null");
    if (m_canceled) throw OperationCanceledException(m_token);
}

bool OperationAwaiter::Poll(Node& node) noexcept {
    auto& self = static_cast<OperationAwaiter&>(node);
    // Completion is tested first, so a token cancelled after the event does not turn a finished
    // wait into a cancelled one.
    if (self.m_done) return true;
    if (self.m_token.IsCancellationRequested()) {
        self.m_canceled = true;
        return true;
    }
    return false;
}

void OperationAwaiter::Subscribe() {
    // The handler captures this, so the awaiter must stay at its address while subscribed, and the
    // destructor must unsubscribe.
    m_subscription = m_operation->completed.Add([this](engine::AsyncOperation*) { OnCompleted(); });
}

void OperationAwaiter::Unsubscribe() noexcept {
    if (m_subscription == 0) return;
    m_operation->completed.Remove(m_subscription);
    m_subscription = 0;
}

void OperationAwaiter::OnCompleted() noexcept {
    Unsubscribe();
    // Set before Fire, since members must not be touched after it.
    m_done = true;
    Fire(*this); // may resume the task, which ends this awaiter
}

} // namespace detail

detail::YieldAwaiter Yield(Timing timing, CancellationToken token) { return {timing, std::move(token)}; }

detail::NextFrameAwaiter NextFrame(CancellationToken token) { return detail::NextFrameAwaiter(std::move(token)); }

detail::YieldAwaiter WaitForEndOfFrame(CancellationToken token) { return {Timing::EndOfFrame, std::move(token)}; }

detail::DelayAwaiter Delay(float seconds, bool ignoreTimeScale, CancellationToken token) {
    return {seconds, ignoreTimeScale, std::move(token)};
}

detail::DelayFrameAwaiter DelayFrame(int frames, CancellationToken token) { return {frames, std::move(token)}; }

detail::PredicateAwaiter WaitUntil(std::function<bool()> predicate, Timing timing, CancellationToken token) {
    return {std::move(predicate), true, timing, std::move(token)};
}

detail::PredicateAwaiter WaitWhile(std::function<bool()> predicate, Timing timing, CancellationToken token) {
    // Passing false as until makes Poll finish once the predicate returns false.
    return {std::move(predicate), false, timing, std::move(token)};
}

detail::OperationAwaiter WaitForOperation(std::shared_ptr<engine::AsyncOperation> operation, CancellationToken token) {
    return {std::move(operation), std::move(token)};
}

} // namespace tasks
