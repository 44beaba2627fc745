/*
 * Checks the life of a single task: it runs eagerly up to its first suspension, resumes by frames,
 * and ends with a value, a fault or a cancellation. The helper coroutines each produce one such
 * ending, and the tests chain them, drop their handles or await them twice. Faults nobody looks at
 * are followed through the fixture's `unobserved` list, and frames that should be gone through the
 * scheduler's live task count.
 */
#include "packages/tasks/Task.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "tests/packages/tasks/TasksFixture.h"

namespace tasks_test {
namespace {

using tasks::Task;

class TaskTest : public TasksFixture {};

Task<> Record(Log* log) {
    log->push_back("start");
    co_await tasks::NextFrame();
    log->push_back("resumed at " + std::to_string(engine::Time::frameCount()));
}

Task<int> ValueAfterFrames(int frames, int value) {
    co_await tasks::DelayFrame(frames);
    co_return value;
}

// The waits run one after the other, since the second task is created only when the first has
// given its value: 1 + 2 = 3 frames in total.
Task<int> SumAfterFrames(int a, int b) {
    const int x = co_await ValueAfterFrames(1, a);
    const int y = co_await ValueAfterFrames(2, b);
    co_return x + y;
}

Task<> ThrowAfterFrame(std::string message) {
    co_await tasks::NextFrame();
    throw std::runtime_error(message);
}

Task<> ThrowAtOnce(std::string message) {
    throw std::runtime_error(message);
    // Never reached, but its presence makes the function a coroutine. Without it the exception
    // would fly straight to the caller instead of being stored in the task.
    co_return;
}

// Takes the task by value, so the handle lives in this coroutine's frame for as long as the wait
// lasts.
Task<> Rethrow(Task<> inner) { co_await std::move(inner); }

Task<std::string> Catch(Task<> inner) {
    try {
        co_await std::move(inner);
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "nothing";
}

// The token is canceled before the wait begins, so the task ends as canceled during its start and
// needs no frame.
Task<> WaitCanceled() {
    tasks::CancellationTokenSource source;
    source.Cancel();
    co_await tasks::NextFrame(source.Token());
}

// Awaits through a pointer and leaves the handle with the caller, which lets tests await one task
// twice or empty the handle during the wait.
Task<int> AwaitByReference(Task<int>* task) { co_return co_await *task; }

TEST_F(TaskTest, RunsAtOnceUntilItsFirstSuspension) {
    Log log;
    Task<> task = Record(&log);
    EXPECT_EQ(log, Log{"start"});
    EXPECT_FALSE(task.IsCompleted());
    Frames(1);
    EXPECT_EQ(log, (Log{"start", "resumed at 1"}));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(TaskTest, AwaiterGetsTheResultWhenTheAwaitedTaskCompletes) {
    Task<int> sum = SumAfterFrames(2, 3);
    Frames(2);
    EXPECT_FALSE(sum.IsCompleted());
    Frames(1);
    ASSERT_TRUE(sum.IsCompletedSuccessfully());
    EXPECT_EQ(sum.GetResult(), 5);
}

TEST_F(TaskTest, ExceptionsPropagateThroughAwaitingTasks) {
    // The exception crosses two awaits, from ThrowAfterFrame through Rethrow to Catch, and arrives
    // in the frame in which it is thrown.
    Task<std::string> late = Catch(Rethrow(ThrowAfterFrame("late")));
    Task<std::string> early = Catch(ThrowAtOnce("early"));
    ASSERT_TRUE(early.IsCompleted()); // nothing to wait for: the exception arrives during the start
    EXPECT_EQ(early.GetResult(), "caught early");
    EXPECT_FALSE(late.IsCompleted());
    Frames(1);
    ASSERT_TRUE(late.IsCompleted());
    EXPECT_EQ(late.GetResult(), "caught late");
    EXPECT_TRUE(unobserved.empty()) << "an awaited exception is observed";

    Task<> faulted = Rethrow(ThrowAtOnce("kept"));
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_FALSE(faulted.IsCanceled());
    EXPECT_THROW(faulted.GetResult(), std::runtime_error);
}

TEST_F(TaskTest, CanceledTaskIsCanceledAndNeverReportedAsUnobserved) {
    {
        Task<> canceled = WaitCanceled();
        EXPECT_TRUE(canceled.IsCanceled());
        EXPECT_FALSE(canceled.IsFaulted());
        EXPECT_TRUE(canceled.IsCompleted());
    }
    WaitCanceled().Forget();
    EXPECT_TRUE(unobserved.empty());

    // The result tells whether the task was canceled. A task with a value gives a pair of that
    // flag and the value, and other exceptions still pass through.
    EXPECT_TRUE(tasks::SuppressCancellationThrow(WaitCanceled()).GetResult());
    EXPECT_EQ(tasks::SuppressCancellationThrow(tasks::FromResult(3)).GetResult(), (std::pair<bool, int>{false, 3}));
    Task<bool> failing = tasks::SuppressCancellationThrow(ThrowAtOnce("not a cancellation"));
    EXPECT_THROW(failing.GetResult(), std::runtime_error);
}

TEST_F(TaskTest, ForgottenTaskReportsItsFaultWhenItEnds) {
    ThrowAfterFrame("lost").Forget();
    EXPECT_TRUE(unobserved.empty());
    Frames(1);
    EXPECT_EQ(unobserved, Log{"lost"});
    // One more frame shows that the fault is reported once and not again.
    Frames(1);
    EXPECT_EQ(unobserved.size(), 1u);
}

TEST_F(TaskTest, NeverAwaitedFaultIsReportedWhenItsLastHandleGoes) {
    {
        Task<> dropped = ThrowAtOnce("dropped");
        EXPECT_TRUE(dropped.IsFaulted());
        // The move hands over the duty to report: the emptied `dropped` stays silent, so the list
        // ends up with a single entry.
        Task<> moved = std::move(dropped);
        EXPECT_TRUE(unobserved.empty()) << "reported only when the last handle goes";
    }
    EXPECT_EQ(unobserved, Log{"dropped"});

    unobserved.clear();
    {
        Task<> looked = ThrowAtOnce("looked at");
        EXPECT_NE(looked.Exception(), nullptr);
    }
    EXPECT_TRUE(unobserved.empty()) << "taking the exception observes it";
}

TEST_F(TaskTest, DefaultHandlerLogsTheExceptionOnTheConsole) {
    // A null handler brings back the default one, which writes to the console.
    tasks::SetUnobservedExceptionHandler(nullptr);
    ThrowAtOnce("to the console").Forget();
    EXPECT_EQ(consoleExceptions, Log{"Exception: to the console"});

    consoleExceptions.clear();
    // When the handler itself throws, its exception is logged in place of the task's, and Forget
    // does not let it escape.
    tasks::SetUnobservedExceptionHandler([](std::exception_ptr) { throw std::runtime_error("handler failed"); });
    ThrowAtOnce("ignored").Forget();
    EXPECT_EQ(consoleExceptions, Log{"Exception: handler failed"});
}

TEST_F(TaskTest, DestroyedRunningTaskRunsOnAndFreesItself) {
    Log log;
    { Task<> task = Record(&log); }
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 1u);
    Frames(1);
    EXPECT_EQ(log, (Log{"start", "resumed at 1"}));
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 0u);
}

TEST_F(TaskTest, TaskHasOneAwaiterAtATime) {
    Task<int> shared = ValueAfterFrames(1, 7);
    Task<int> first = AwaitByReference(&shared);
    // The second await fails at once with a logic_error inside its own task. The first awaiter
    // keeps its place and still gets 7.
    Task<int> second = AwaitByReference(&shared);
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_THROW(second.GetResult(), std::logic_error);
    Frames(1);
    EXPECT_EQ(first.GetResult(), 7);
    EXPECT_EQ(AwaitByReference(&shared).GetResult(), 7) << "a completed task can be awaited again";
}

TEST_F(TaskTest, AwaiterKeepsATaskWhoseHandleWentWhileItWaited) {
    Task<int> inner = ValueAfterFrames(2, 9);
    Task<int> outer = AwaitByReference(&inner);
    // The handle goes while `outer` is suspended on the task, so from here on only the awaiter
    // keeps the inner frame alive.
    inner = {};
    Frames(2);
    EXPECT_EQ(outer.GetResult(), 9);
    // The one live task is `outer` itself: it has completed, but its handle still holds the frame.
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 1u) << "the awaiter freed the inner frame once it took the result";
}

TEST_F(TaskTest, EmptyTaskCountsAsCompleted) {
    Task<> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(empty.IsCompletedSuccessfully());
    Task<int> emptyValue;
    // An empty Task<int> has no value to hand out, so awaiting it throws, although an empty Task<>
    // passes for completed.
    EXPECT_THROW(AwaitByReference(&emptyValue).GetResult(), std::logic_error);
    EXPECT_EQ(tasks::FromResult(4).GetResult(), 4);
}

} // namespace
} // namespace tasks_test
