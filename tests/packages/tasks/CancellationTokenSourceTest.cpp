/*
 * Checks how cancellation reaches waiting tasks and registered callbacks. A source hands out
 * tokens, WaitWith passes one to a chosen wait, and the resulting exception travels back through
 * the task, leaving the frame number and token match in the test's locals. A token cancelled
 * beforehand ends the wait during the call, while one cancelled later is noticed at the wait's
 * next stage run, so those tests have to run a frame after Cancel. The remaining tests cover timed
 * cancellation, callback order and the default token.
 */
#include "packages/tasks/CancellationTokenSource.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/packages/tasks/TasksFixture.h"

namespace tasks_test {
namespace {

using tasks::CancellationToken;
using tasks::CancellationTokenSource;
using tasks::OperationCanceledException;
using tasks::Task;
using tasks::Timing;

class CancellationTokenSourceTest : public TasksFixture {};

enum class Wait { Yield, NextFrame, EndOfFrame, Delay, DelayFrame, WaitUntil, Operation };

// Longer than the frames run by the tests that use it, so the delay cannot end by itself and
// cancellation is what ends it. The same holds for kManyFrames.
constexpr float kLongDelaySeconds = 100;
constexpr int kManyFrames = 1000;

// Runs one wait with the token; records the frame it resumed in and whether the cancellation carried the token.
Task<> WaitWith(Wait wait, CancellationToken token, std::shared_ptr<engine::AsyncOperation> operation, int* resumeFrame,
                bool* sawToken) {
    try {
        switch (wait) {
        case Wait::Yield:
            co_await tasks::Yield(Timing::NextUpdate, token);
            break;
        case Wait::NextFrame:
            co_await tasks::NextFrame(token);
            break;
        case Wait::EndOfFrame:
            co_await tasks::WaitForEndOfFrame(token);
            break;
        case Wait::Delay:
            co_await tasks::Delay(kLongDelaySeconds, false, token);
            break;
        case Wait::DelayFrame:
            co_await tasks::DelayFrame(kManyFrames, token);
            break;
        case Wait::WaitUntil:
            // The predicate never becomes true, which leaves the token as the one way out of this
            // wait.
            co_await tasks::WaitUntil([] { return false; }, Timing::NextUpdate, token);
            break;
        case Wait::Operation:
            co_await tasks::WaitForOperation(operation, token);
            break;
        }
    } catch (const OperationCanceledException& e) {
        *resumeFrame = engine::Time::frameCount();
        *sawToken = e.Token() == token;
        // Rethrowing makes the task end as canceled. Swallowing the exception here would complete
        // it normally and IsCanceled would be false.
        throw;
    }
}

TEST_F(CancellationTokenSourceTest, TokenCancelledBeforeTheWaitEndsItAtOnce) {
    for (Wait wait : {Wait::Yield, Wait::NextFrame, Wait::EndOfFrame, Wait::Delay, Wait::DelayFrame, Wait::WaitUntil,
                      Wait::Operation}) {
        CancellationTokenSource source;
        source.Cancel();
        int frame = -1;
        bool sawToken = false;
        // The operation is never completed, so the Operation case can end only through the token.
        Task<> task = WaitWith(wait, source.Token(), std::make_shared<engine::AsyncOperation>(), &frame, &sawToken);
        EXPECT_TRUE(task.IsCanceled()) << "wait " << static_cast<int>(wait);
        // Frame 0 means that the exception was thrown and caught while WaitWith was being called,
        // before any frame ran.
        EXPECT_EQ(frame, 0);
        EXPECT_TRUE(sawToken);
    }
    EXPECT_TRUE(unobserved.empty()) << "cancellation is never unobserved";
}

TEST_F(CancellationTokenSourceTest, TokenCancelledDuringTheWaitEndsItAtTheWaitsNextStage) {
    for (Wait wait : {Wait::Yield, Wait::EndOfFrame, Wait::Delay, Wait::DelayFrame, Wait::WaitUntil, Wait::Operation}) {
        // These two waits finish at the first run of their stage whatever the token says, so they
        // have to be cancelled before a frame passes. The others first get two frames, which shows
        // that cancellation also reaches a wait already under way.
        const bool oneShot = wait == Wait::Yield || wait == Wait::EndOfFrame;
        CancellationTokenSource source;
        auto operation = std::make_shared<engine::AsyncOperation>();
        int frame = -1;
        bool sawToken = false;
        Task<> task = WaitWith(wait, source.Token(), operation, &frame, &sawToken);
        if (!oneShot) Frames(2);
        source.Cancel();
        EXPECT_FALSE(task.IsCompleted()) << "seen at the stage, not inside Cancel";
        // 0 for the one-shot waits and 2 for the others, so the exception is expected in frame 1
        // or frame 3.
        const int cancelFrame = FrameCount();
        Frames(1);
        EXPECT_TRUE(task.IsCanceled()) << "wait " << static_cast<int>(wait);
        EXPECT_EQ(frame, cancelFrame + 1);
        EXPECT_TRUE(sawToken);
        operation->Complete(); // a late completion changes nothing
        // This matters for the Operation case, where the cancelled wait must leave no handler
        // behind. In the other cases nothing subscribed to the operation.
        EXPECT_EQ(operation->completed.Count(), 0u);
    }
}

TEST_F(CancellationTokenSourceTest, CancelAfterCountsFrameTimeAtTheUpdateStage) {
    constexpr int kNever = -1;
    constexpr int kFrameLimit = 120;
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        float seconds;
        int cancelFrame;
    };
    // Half a second is 30 frames at scale 1 and 60 at scale 0.5. With scale 0 and scaling ignored,
    // the timer fires in frame 30 although the scaled delay it cancels stands still, so the
    // waiting task looks at its token even when its own time does not advance.
    const Case cases[] = {{1, false, 0.5f, 30}, {0, false, 0.5f, kNever}, {0, true, 0.5f, 30}, {0.5f, false, 0.5f, 60}};
    for (const Case& c : cases) {
        engine::Player::Reset();
        SetTimeScale(c.timeScale);
        CancellationTokenSource source;
        int cancelledAt = kNever;
        // The returned registration is dropped at once, yet the callback stays registered;
        // removing one takes an explicit Dispose.
        source.Token().Register([&cancelledAt] { cancelledAt = engine::Time::frameCount(); });
        int resumeFrame = kNever;
        bool sawToken = false;
        // A wait cancelled by the timer resumes in the same update stage.
        Task<> waiting = WaitWith(Wait::Delay, source.Token(), nullptr, &resumeFrame, &sawToken);
        source.CancelAfter(c.seconds, c.ignoreTimeScale);
        Frames(kFrameLimit);
        EXPECT_EQ(cancelledAt, c.cancelFrame) << "scale " << c.timeScale << (c.ignoreTimeScale ? " unscaled" : "");
        EXPECT_EQ(resumeFrame, c.cancelFrame);
        // In the case that never cancels, both the timer and the delay are still pending at this
        // point.
        tasks::Scheduler::Reset();
    }
}

TEST_F(CancellationTokenSourceTest, CancelAfterRestartsAndStopsWithTheSource) {
    CancellationTokenSource restarted;
    restarted.CancelAfter(10 * kFrameSeconds);
    Frames(5);
    // The second call replaces the first deadline. The old one would have fired in frame 10; the
    // new one counts ten frames from frame 5, so nothing has happened after 14 frames and the
    // cancellation comes in frame 15.
    restarted.CancelAfter(10 * kFrameSeconds);
    Frames(9);
    EXPECT_FALSE(restarted.IsCancellationRequested());
    Frames(1);
    EXPECT_TRUE(restarted.IsCancellationRequested());

    CancellationTokenSource disposed;
    disposed.CancelAfter(kFrameSeconds);
    disposed.Dispose();
    // Declared outside the block so that the token outlives its source and can still be queried.
    // The source goes with its timer running, and the three frames below are more than that timer
    // needed.
    CancellationToken orphan;
    {
        CancellationTokenSource dropped;
        orphan = dropped.Token();
        dropped.CancelAfter(kFrameSeconds);
    }
    Frames(3);
    EXPECT_FALSE(disposed.IsCancellationRequested());
    EXPECT_FALSE(orphan.IsCancellationRequested()) << "a destroyed source never cancels";
    // After Dispose, even a direct Cancel is ignored, and it does not throw.
    disposed.Cancel();
    EXPECT_FALSE(disposed.IsCancellationRequested());
}

TEST_F(CancellationTokenSourceTest, CallbacksRunOnceInOrderAndSurviveAFailingOne) {
    CancellationTokenSource source;
    Log log;
    source.Token().Register([&log] { log.push_back("first"); });
    // The exception goes to the console log instead of out of Cancel, and the callbacks registered
    // after this one still run.
    source.Token().Register([] { throw std::runtime_error("callback failed"); });
    tasks::CancellationRegistration removed = source.Token().Register([&log] { log.push_back("removed"); });
    source.Token().Register([&log] { log.push_back("last"); });
    removed.Dispose();
    source.Cancel();
    // A repeated Cancel does nothing: each surviving callback is logged once and the failure is
    // reported once.
    source.Cancel();
    EXPECT_EQ(log, (Log{"first", "last"}));
    EXPECT_EQ(consoleExceptions, Log{"Exception: callback failed"});

    source.Token().Register([&log] { log.push_back("late"); });
    EXPECT_EQ(log.back(), "late") << "registering on a cancelled token calls at once";
    EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST_F(CancellationTokenSourceTest, DefaultTokenIsNeverCancelled) {
    CancellationToken none;
    bool called = false;
    // The default token accepts a callback and never calls it, so code taking an optional token
    // can register without asking first.
    none.Register([&called] { called = true; });
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    EXPECT_FALSE(called);
    EXPECT_TRUE(none == CancellationToken::None());

    CancellationTokenSource source;
    // Tokens compare by source, not by state: neither of these is cancelled, yet they differ,
    // while two tokens taken from one source are equal.
    EXPECT_FALSE(source.Token() == none);
    EXPECT_TRUE(source.Token() == source.Token());
}

} // namespace
} // namespace tasks_test
