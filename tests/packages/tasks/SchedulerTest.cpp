/*
 * Runs coroutine tasks through the frame loop to check what a scheduler reset does to waiting
 * tasks and what resuming them costs. Small coroutines park on different waits and leave traces in
 * a log or a counter, which the tests read after running frames. For the cost check the global
 * allocation operators are replaced by counting ones, and the count over a batch of frames is
 * compared with that of an idle loop.
 */
#include "packages/tasks/Scheduler.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "tests/packages/tasks/TasksFixture.h"

// Counts allocations to check that resuming waits costs none in steady state.
namespace {
std::atomic<long> g_allocations{0};
}

// The replacement serves the whole test program, not just this suite, so the matching deletes must
// release with free. A size of 0 is raised to 1 because malloc(0) may return null, which would be
// mistaken for exhausted memory.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tasks_test {
namespace {

using tasks::Task;
using tasks::Timing;

class SchedulerTest : public TasksFixture {};

// Lives inside a coroutine frame, so "freed" appears when that frame is destroyed, even if the
// body never got past its wait.
struct FreedMark {
    Log* log;
    ~FreedMark() { log->push_back("freed"); }
};

Task<> WaitForever(Log* log) {
    FreedMark mark{log};
    co_await tasks::WaitUntil([] { return false; });
    log->push_back("resumed");
}

Task<> AwaitHeld(Task<>* held) { co_await *held; }

TEST_F(SchedulerTest, ResetDropsPendingWaitsWithoutResumingThem) {
    Log log;
    WaitForever(&log).Forget();
    Task<> held = WaitForever(&log);
    Task<> awaiting = AwaitHeld(&held);
    // Three tasks but two pending waits: `awaiting` is suspended on `held`, not on the scheduler.
    Frames(1);
    EXPECT_EQ(tasks::Scheduler::PendingCount(), 2u);

    engine::Player::Reset();
    tasks::Scheduler::Reset();
    EXPECT_EQ(log, Log{"freed"}) << "the detached wait is freed at once";
    EXPECT_EQ(tasks::Scheduler::PendingCount(), 0u);
    EXPECT_TRUE(held.IsCanceled());
    EXPECT_TRUE(awaiting.IsCanceled());
    Frames(3);
    // Emptying the handle destroys the canceled frame, which adds the second "freed".
    held = {};
    EXPECT_EQ(log, (Log{"freed", "freed"})) << "a held task goes with its handle, never resumed";
    EXPECT_TRUE(unobserved.empty());
}

Task<> YieldAfterReset(Log* log) {
    co_await tasks::Yield();
    log->push_back("resumed");
}

Task<> ResetFromTask() {
    tasks::Scheduler::Reset();
    co_return;
}

TEST_F(SchedulerTest, StageHooksOutliveResetsAndResetRefusesToRunInsideATask) {
    Log log;
    Task<> task = YieldAfterReset(&log);
    Frames(1);
    EXPECT_EQ(log, Log{"resumed"});
    // The exception thrown by Reset inside the coroutine is stored in its task and comes out
    // through GetResult.
    EXPECT_THROW(ResetFromTask().GetResult(), std::logic_error);
}

Task<> LoopForever(int* resumptions) {
    for (;;) {
        co_await tasks::Yield(Timing::EarlyUpdateEnd);
        co_await tasks::Yield(Timing::NextUpdate);
        co_await tasks::Delay(0);
        co_await tasks::WaitForEndOfFrame();
        ++*resumptions;
    }
}

long AllocationsDuringFrames(int frames) {
    // The counter covers everything the program allocates, so the difference includes the frame
    // loop's own share.
    const long before = g_allocations.load();
    engine::Player::Instance().RunFrames(frames);
    return g_allocations.load() - before;
}

TEST_F(SchedulerTest, ResumingWaitsAllocatesNothingInSteadyState) {
    constexpr int kTaskCount = 100;
    constexpr int kFrames = 10;
    Log warmUpLog;
    Task<> warmUp = YieldAfterReset(&warmUpLog);
    Frames(1);
    const long idle = AllocationsDuringFrames(kFrames); // what the frame loop itself costs
    int resumptions = 0;
    // Creating the coroutines and growing this vector allocate, so both happen before the measured
    // frames.
    std::vector<Task<>> loops;
    for (int i = 0; i < kTaskCount; ++i)
        loops.push_back(LoopForever(&resumptions));
    Frames(2); // the stage buffers grow once
    // 100 tasks over 10 frames at two frames a round give 500 resumptions, which proves that the
    // measured frames did resume waits.
    const int before = resumptions;
    EXPECT_EQ(AllocationsDuringFrames(kFrames), idle);
    // One round of the loop spans two frames: Delay(0) waits for the next one.
    EXPECT_EQ(resumptions - before, kTaskCount * kFrames / 2);
}

} // namespace
} // namespace tasks_test
