/*
 * Checks tasks that are bound to an owning behaviour: they end when the owner is destroyed or the
 * routine is stopped, and hold still while the owner's object is inactive. StartRoutine runs the
 * task to its first wait before returning. The coroutines log their ticks with frame numbers, and
 * a FreedMark in a coroutine logs when its frame is destroyed, so one log shows both the last
 * resumption and the order of clean-up. SetUp loads a scene, which takes frame 1, so a first wait
 * for the next frame resumes in frame 2.
 */
#include "packages/tasks/Routine.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "packages/tasks/WhenAll.h"
#include "tests/packages/tasks/TasksFixture.h"

namespace tasks_test {
namespace {

class RoutineOwner : public engine::Behaviour {
    ENGINE_TYPE(RoutineOwner)
};

} // namespace
} // namespace tasks_test

ENGINE_REGISTER_TYPE(tasks_test::RoutineOwner, "tests.tasks.RoutineOwner", engine::Behaviour)

namespace tasks_test {
namespace {

using tasks::Routine;
using tasks::Task;

class RoutineTest : public TasksFixture {
protected:
    void SetUp() override {
        TasksFixture::SetUp();
        LoadEmptyScene();
        owner = engine::GameObject::Create("owner")->AddComponent<RoutineOwner>();
    }
    RoutineOwner* owner = nullptr;
    Log log; // outlives the routines that a test leaves to the tear-down
};

// Writes to the log when the frame holding it is freed.
struct FreedMark {
    Log* log;
    std::string name;
    // Locals of a suspended coroutine are destroyed with its frame, so this runs for a routine
    // stopped in the middle of a wait as well as for one that returns.
    ~FreedMark() { log->push_back(name + " freed"); }
};

std::string At(const std::string& what) { return what + " " + std::to_string(engine::Time::frameCount()); }

// The name is taken by value because the loop has no end and the coroutine's frame needs its own
// copy after the caller's argument is gone.
Task<> TickEveryFrame(Log* log, std::string name) {
    FreedMark mark{log, name};
    for (;;) {
        co_await tasks::NextFrame();
        log->push_back(At(name));
    }
}

Task<> AwaitTicker(Log* log) {
    FreedMark mark{log, "outer"};
    // The inner task is a temporary in this frame. Destroying the frame at this wait destroys the
    // temporary before the local mark, which gives "inner freed" ahead of "outer freed".
    co_await TickEveryFrame(log, "inner");
}

TEST_F(RoutineTest, EndsWhenItsOwnerIsDestroyedAndIsNeverResumedAgain) {
    Routine routine = tasks::StartRoutine(owner, AwaitTicker(&log));
    Frames(2);
    EXPECT_EQ(log, (Log{"inner 2", "inner 3"}));
    // Destroy takes effect at the end of the coming frame, so the ticker still logs "inner 4"
    // before its frames are freed.
    engine::Object::Destroy(owner->gameObject());
    Frames(1); // still alive during this frame; destroyed at its end
    EXPECT_EQ(log, (Log{"inner 2", "inner 3", "inner 4", "inner freed", "outer freed"}));
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 0u) << "the frames go in the frame the owner goes";
    Frames(3);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(RoutineTest, OwnerDestroyedBetweenFramesIsSeenBeforeTheNextResumption) {
    Routine routine = tasks::StartRoutine(owner, TickEveryFrame(&log, "tick"));
    Frames(1);
    // Unlike Destroy, this removes the owner between frames. The routine is freed before its next
    // tick, so no "tick 3" appears.
    engine::Object::DestroyImmediate(owner->gameObject());
    Frames(2);
    EXPECT_EQ(log, (Log{"tick 2", "tick freed"}));
}

Task<> StopSelf(Log* log, std::shared_ptr<Routine> self) {
    FreedMark mark{log, "self"};
    // The routine handle is assigned to *self only after StartRoutine returns, and that happens at
    // this first wait. Calling Stop before it would act on an empty Routine.
    co_await tasks::NextFrame();
    // A running coroutine's frame cannot be freed under it, so Stop lets the body continue and the
    // frame goes once the body suspends at the next wait.
    self->Stop();
    log->push_back("runs on to its next wait");
    co_await tasks::NextFrame();
    log->push_back("resumed after stop");
}

Task<> HoldSideTask(Log* log) {
    FreedMark mark{log, "holder"};
    // Declared after the mark and so destroyed before it, which puts "side freed" ahead of "holder
    // freed".
    Task<> side = TickEveryFrame(log, "side"); // held, not awaited: it ends with the routine
    co_await tasks::WaitUntil([] { return false; });
}

TEST_F(RoutineTest, StopEndsTheRoutineWithTheTasksItsFramesHold) {
    Routine outside = tasks::StartRoutine(owner, HoldSideTask(&log));
    Frames(1);
    EXPECT_EQ(log, Log{"side 2"});
    outside.Stop();
    EXPECT_EQ(log, (Log{"side 2", "side freed", "holder freed"})) << "stopped from outside a task: freed at once";
    EXPECT_FALSE(outside.IsRunning());

    log.clear();
    auto self = std::make_shared<Routine>();
    *self = tasks::StartRoutine(owner, StopSelf(&log, self));
    Frames(3);
    EXPECT_EQ(log, (Log{"runs on to its next wait", "self freed"}));
    EXPECT_EQ(tasks::Scheduler::LiveTaskCount(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyTheOwnersRoutines) {
    auto* other = engine::GameObject::Create("other")->AddComponent<RoutineOwner>();
    Routine a = tasks::StartRoutine(owner, TickEveryFrame(&log, "a"));
    Routine b = tasks::StartRoutine(owner, TickEveryFrame(&log, "b"));
    Routine c = tasks::StartRoutine(other, TickEveryFrame(&log, "c"));
    tasks::StopAllRoutines(owner);
    Frames(1);
    EXPECT_EQ(log, (Log{"a freed", "b freed", "c 2"}));
    // c is still running when the test returns, so its mark is written later; that is why the log
    // belongs to the fixture and not to the test.
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(c.IsRunning());
}

Task<> DelayThenLog(Log* log, float seconds) {
    co_await tasks::Delay(seconds);
    log->push_back(At("delay over"));
}

TEST_F(RoutineTest, HoldsStillWhileItsOwnersObjectIsInactive) {
    // The delay needs 30 counted frames. Frames 2 to 11 give ten, frames 12 to 111 are inactive
    // and give none, frames 112 to 130 bring the count to 29, and frame 131 completes it.
    Routine routine = tasks::StartRoutine(owner, DelayThenLog(&log, 30 * kFrameSeconds));
    Frames(10);
    owner->gameObject()->SetActive(false);
    Frames(100);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(routine.IsRunning());
    owner->gameObject()->SetActive(true);
    Frames(19);
    EXPECT_TRUE(log.empty()) << "the inactive frames did not count";
    Frames(1);
    EXPECT_EQ(log, Log{"delay over 131"});

    log.clear();
    // This disables the behaviour but leaves its object active, and it is the object's state that
    // pauses a routine.
    owner->SetEnabled(false);
    Routine disabled = tasks::StartRoutine(owner, DelayThenLog(&log, kFrameSeconds));
    Frames(1);
    EXPECT_EQ(log, Log{"delay over 132"}) << "a disabled behaviour on an active object runs its routines";
}

Task<> AwaitOperationThenLog(Log* log, std::shared_ptr<engine::AsyncOperation> operation) {
    co_await operation;
    log->push_back(At("completed"));
}

Task<> DeactivateThenReturn(engine::GameObject* go) {
    co_await tasks::NextFrame();
    // The child returns right after this, so the parent's resumption falls due when the owner is
    // already inactive.
    go->SetActive(false);
}

Task<> AwaitDeactivation(Log* log, engine::GameObject* go) {
    co_await DeactivateThenReturn(go);
    log->push_back(At("after child"));
}

TEST_F(RoutineTest, ResumptionsArrivingWhileInactiveWaitForTheOwner) {
    auto operation = std::make_shared<engine::AsyncOperation>();
    Routine routine = tasks::StartRoutine(owner, AwaitOperationThenLog(&log, operation));
    owner->gameObject()->SetActive(false);
    // A plain task would resume inside Complete. Here the owner is inactive, so the resumption is
    // kept through frames 2 and 3 and delivered in frame 4, once the object is active again.
    operation->Complete();
    Frames(2);
    EXPECT_TRUE(log.empty());
    owner->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, Log{"completed 4"});

    log.clear();
    Routine second = tasks::StartRoutine(owner, AwaitDeactivation(&log, owner->gameObject()));
    // The child deactivates the owner and ends in frame 5. The parent stays suspended through
    // frame 7 and logs in frame 8.
    Frames(3);
    EXPECT_TRUE(log.empty()) << "the child ended while the owner went inactive";
    owner->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, Log{"after child 8"});
}

Task<> ThrowAfterFrame() {
    co_await tasks::NextFrame();
    throw std::runtime_error("routine failed");
}

Task<> DoneAtOnce() { co_return; }

TEST_F(RoutineTest, FailureOrImmediateEndLeavesNoRoutine) {
    Routine failing = tasks::StartRoutine(owner, ThrowAfterFrame());
    EXPECT_TRUE(failing.IsRunning());
    Frames(1);
    EXPECT_FALSE(failing.IsRunning());
    // Nothing awaits a routine's task, so its exception is reported as unobserved.
    EXPECT_EQ(unobserved, Log{"routine failed"});

    // The task never suspends, so the routine is over when StartRoutine returns, and the Stop
    // below has to accept a routine that has ended.
    Routine done = tasks::StartRoutine(owner, DoneAtOnce());
    EXPECT_FALSE(done.IsRunning());
    done.Stop();
    // The null owner is rejected by StartRoutine itself, not through a faulted task.
    EXPECT_THROW(tasks::StartRoutine(nullptr, DoneAtOnce()), std::invalid_argument);
}

// Hands out the address of a local in this coroutine's frame. It is set by the time StartRoutine
// returns and becomes invalid once the routine is stopped.
Task<> HoldChild(Log* log, Task<>** exposed) {
    Task<> child = TickEveryFrame(log, "child");
    *exposed = &child;
    co_await tasks::WaitUntil([] { return false; });
}

Task<> AwaitFromOutside(Log* log, Task<>* task) {
    try {
        // Awaits a task it does not own. Catching the cancellation lets this coroutine finish
        // successfully even though the awaited task was destroyed.
        co_await *task;
    } catch (const tasks::OperationCanceledException&) {
        log->push_back(At("awaiter canceled"));
    }
}

TEST_F(RoutineTest, TaskAwaitedFromOutsideStillEndsWithTheRoutineHoldingIt) {
    Task<>* child = nullptr;
    Routine routine = tasks::StartRoutine(owner, HoldChild(&log, &child));
    Task<> outside = AwaitFromOutside(&log, child);
    Frames(1);
    // Stop frees the child at once but does not resume the outside awaiter; that one sees the
    // cancellation in the next frame, 3.
    routine.Stop();
    EXPECT_EQ(log, (Log{"child 2", "child freed"}));
    Frames(1);
    EXPECT_EQ(log.back(), "awaiter canceled 3");
    EXPECT_TRUE(outside.IsCompletedSuccessfully());
}

// Both tickers are handed to WhenAll and have no other holder, so their marks show whether ending
// the routine reaches tasks held by the combined wait.
Task<> AwaitBothTickers(Log* log) { co_await tasks::WhenAll(TickEveryFrame(log, "x"), TickEveryFrame(log, "y")); }

TEST_F(RoutineTest, TasksAwaitedThroughWhenAllEndWithTheRoutine) {
    Routine routine = tasks::StartRoutine(owner, AwaitBothTickers(&log));
    Frames(1);
    EXPECT_EQ(log, (Log{"x 2", "y 2"}));
    engine::Object::DestroyImmediate(owner->gameObject());
    Frames(2);
    EXPECT_EQ(log, (Log{"x 2", "y 2", "x freed", "y freed"}));
}

} // namespace
} // namespace tasks_test
