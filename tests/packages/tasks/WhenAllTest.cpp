/*
 * Checks how several tasks are combined into one, either waiting for the whole group or for the
 * first to finish. Delays in frames set the order in which the members end, so each expectation
 * can be counted out frame by frame. Failures are followed both into the combined task and, for
 * those that come too late, into the fixture's `unobserved` list.
 */
#include "packages/tasks/WhenAll.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/packages/tasks/TasksFixture.h"

namespace tasks_test {
namespace {

using tasks::Task;

class WhenAllTest : public TasksFixture {};

Task<int> ValueAfterFrames(int frames, int value) {
    co_await tasks::DelayFrame(frames);
    co_return value;
}

Task<> FailAfterFrames(int frames, std::string message) {
    co_await tasks::DelayFrame(frames);
    throw std::runtime_error(message);
}

Task<> FramesThenDone(int frames) { co_await tasks::DelayFrame(frames); }

// Moves the handles in one at a time, because a braced vector initializer would have to copy its
// elements.
template <class T> std::vector<Task<T>> Tasks(Task<T> a, Task<T> b, Task<T> c) {
    std::vector<Task<T>> all;
    all.push_back(std::move(a));
    all.push_back(std::move(b));
    all.push_back(std::move(c));
    return all;
}

TEST_F(WhenAllTest, WhenAllGivesEveryResultInOrderOnceTheLastCompletes) {
    // The members finish in the order 2, 3, 1, yet the results keep the order of the input. The
    // slowest sets the end at frame 3.
    Task<std::vector<int>> all =
        tasks::WhenAll(Tasks(ValueAfterFrames(3, 1), ValueAfterFrames(1, 2), ValueAfterFrames(2, 3)));
    Frames(2);
    EXPECT_FALSE(all.IsCompleted());
    Frames(1);
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(tasks::WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
    Task<> voids = tasks::WhenAll(FramesThenDone(1), FramesThenDone(2));
    Frames(1);
    EXPECT_FALSE(voids.IsCompleted());
    Frames(1);
    EXPECT_TRUE(voids.IsCompletedSuccessfully());
}

TEST_F(WhenAllTest, WhenAllFailsWithTheFirstFailureWithoutWaitingForTheRest) {
    // Fails in frame 2 while two members still wait. The third fails in frame 3, and the ten-frame
    // one is left for the reset in TearDown.
    Task<> all = tasks::WhenAll(Tasks(FramesThenDone(10), FailAfterFrames(2, "first"), FailAfterFrames(3, "second")));
    Frames(2);
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(MessageOf(all.Exception()), "first");
    EXPECT_TRUE(unobserved.empty());
    all = {};
    Frames(1);
    EXPECT_EQ(unobserved, Log{"second"}) << "nobody awaits the later failure";
}

TEST_F(WhenAllTest, WhenAnyGivesTheFirstToCompleteAndLeavesTheOthersRunning) {
    Log log;
    Task<std::pair<size_t, int>> any =
        tasks::WhenAny(Tasks(ValueAfterFrames(3, 10), ValueAfterFrames(1, 20), ValueAfterFrames(2, 30)));
    Frames(1);
    ASSERT_TRUE(any.IsCompletedSuccessfully());
    // The pair holds the winner's index in the input and its value: the task at index 1 finishes
    // after one frame with 20.
    EXPECT_EQ(any.GetResult(), (std::pair<size_t, int>{1, 20}));
    // Frees the combined task's own frame, so that the live count covers just the two losers.
    any = {};
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 2u) << "the losers run on";
    Frames(2);
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 0u);

    // Ending with a failure also wins the race, and the combined task then carries that failure.
    Task<size_t> failing = tasks::WhenAny(FramesThenDone(3), FailAfterFrames(1, "lost race"));
    Frames(1);
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_EQ(MessageOf(failing.Exception()), "lost race");

    // With no tasks there can be no winner, so this is an error, whereas WhenAll on an empty list
    // completes at once.
    EXPECT_THROW(tasks::WhenAny(std::vector<Task<>>{}).GetResult(), std::invalid_argument);
}

} // namespace
} // namespace tasks_test
