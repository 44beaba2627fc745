/*
 * Drives TimerManager with a manual clock and counts which callbacks fire in which update.
 * Real-time tasks become due by elapsed milliseconds and frame tasks by the number of updates, but
 * both take their identifiers from one sequence. New tasks are staged and join the walk in the
 * next update. The tests cover due times, repeats, stopping before and during a walk, identifier
 * reuse, throwing callbacks and a disabled component.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"
#include "ui/timer/TimerManager.h"

namespace {

// A quarter second is exact in single precision, so due times compare without rounding noise.
constexpr float kStepSeconds = 0.25f;

// Starts a TimerManager on a clock that moves a fixed quarter second per frame, so that tests can
// count updates and milliseconds together.
class TimerManagerTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Has to come before the first frame, or the start time would depend on how fast the
        // machine runs.
        player().clock().SetManual(kStepSeconds);
        timers = engine::GameObject::Create("Timers")->AddComponent<TimerManager>();
        RunFrames(1); // the component starts; real time is now 0.25 s
    }

    // Runs one frame whose real time step is `seconds`.
    void Step(float seconds = kStepSeconds) {
        player().clock().SetNextFrameSeconds(seconds);
        RunFrames(1);
    }

    TimerManager* timers = nullptr;
    // Names pushed by the callbacks, in the order they fired.
    std::vector<std::string> fired;
};

// The latest component to wake replaces the registered instance. Destroying it leaves none, even
// though the earlier one still exists.
TEST_F(TimerManagerTest, WakingRegistersTheInstanceAndLogs) {
    EXPECT_EQ(TimerManager::Instance(), timers);
    EXPECT_TRUE(Logged(engine::LogType::Log, "TimeSys Init Done"));
    auto* later = engine::GameObject::Create("Later")->AddComponent<TimerManager>();
    EXPECT_EQ(TimerManager::Instance(), later);
    engine::Object::DestroyImmediate(later->gameObject());
    EXPECT_EQ(TimerManager::Instance(), nullptr);
}

TEST_F(TimerManagerTest, OneShotFiresInTheFirstUpdateAtItsDueTimeAndFreesItsIdentifier) {
    const int first = timers->CreateTimer([&] { fired.push_back("a"); }, 1.5f, 1, TimerType::Second);
    // A null callback is accepted. This task just holds identifier 2 during the test and shows
    // that frame and real-time tasks share one numbering.
    const int second = timers->CreateFrameTimer(nullptr, 1000, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    Step(1.25f); // 1250 ms after the call
    EXPECT_TRUE(fired.empty());
    Step(0.25f); // 1500 ms
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(timers->IsTidInUse(first));
    EXPECT_TRUE(timers->IsTidInUse(second));
    Step(5);
    EXPECT_EQ(fired.size(), 1u);
    // The frame task is still waiting here, so TimerCount covers real-time tasks alone.
    EXPECT_EQ(timers->TimerCount(), 0);
}

// A delay in its own unit and the same span in milliseconds, for example 0.5 minutes and 30000.
struct UnitCase {
    const char* name;
    TimerType unit;
    float delay;
    float milliseconds;
};

class TimerUnitTest : public TimerManagerTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(TimerUnitTest, DelayIsConvertedToMilliseconds) {
    const UnitCase& c = GetParam();
    int calls = 0;
    timers->CreateTimer([&] { ++calls; }, c.delay, 1, c.unit);
    // Stops one step short of the due time, and the next step reaches it. For 2 seconds that is
    // 1.75 s without a call, then 0.25 s with one.
    Step(c.milliseconds / 1000 - kStepSeconds);
    EXPECT_EQ(calls, 0);
    Step(kStepSeconds);
    EXPECT_EQ(calls, 1);
}

// The spans are multiples of a quarter second, so the steps stay exact. A unit outside the enum
// counts as milliseconds: 750 stays 750.
INSTANTIATE_TEST_SUITE_P(Units, TimerUnitTest,
                         ::testing::Values(UnitCase{"Millisecond", TimerType::Millisecond, 750, 750},
                                           UnitCase{"Second", TimerType::Second, 2, 2000},
                                           UnitCase{"Minute", TimerType::Minute, 0.5f, 30000},
                                           UnitCase{"Hour", TimerType::Hour, 0.5f, 1800000},
                                           UnitCase{"Day", TimerType::Day, 0.25f, 21600000},
                                           UnitCase{"Undefined", static_cast<TimerType>(9), 750, 750}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerManagerTest, UndefinedUnitIsLogged) {
    timers->CreateTimer(nullptr, 10, 1, static_cast<TimerType>(9));
    EXPECT_TRUE(Logged(engine::LogType::Log, "Wrong timer unit type 9"));
}

// A delay of 0 is due in the very next update, and a count of 3 lets it fire there and in the two
// after it. The third firing also frees the identifier.
TEST_F(TimerManagerTest, FrameTimerWithZeroDelayFiresInThisAndTheNextTwoUpdates) {
    int calls = 0;
    const int id = timers->CreateFrameTimer([&] { ++calls; }, 0, 3);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    RunFrames(2);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(timers->IsTidInUse(id));
    RunFrames(3);
    EXPECT_EQ(calls, 3);
}

// A count of 0 or below repeats without end. At 250 ms per update a delay of 500 ms fires in every
// second one, so 8 updates give 4 calls, the same as a frame delay of 2.
TEST_F(TimerManagerTest, RepeatingTasksKeepTheirScheduleUntilStopped) {
    int timeCalls = 0, frameCalls = 0, negativeCalls = 0;
    const int timeId = timers->CreateTimer([&] { ++timeCalls; }, 500, 0);
    const int frameId = timers->CreateFrameTimer([&] { ++frameCalls; }, 2, 0);
    const int negativeId = timers->CreateFrameTimer([&] { ++negativeCalls; }, 1, -1);
    RunFrames(8); // 2 s of real time, 8 updates
    EXPECT_EQ(timeCalls, 4);
    EXPECT_EQ(frameCalls, 4);
    EXPECT_EQ(negativeCalls, 8);

    EXPECT_TRUE(timers->StopTimer(timeId));
    EXPECT_TRUE(timers->StopFrameTimer(frameId));
    // A second stop finds nothing and returns false.
    EXPECT_FALSE(timers->StopTimer(timeId));
    EXPECT_FALSE(timers->StopTimer(frameId)); // a frame task is not a real-time one
    EXPECT_FALSE(timers->IsTidInUse(timeId));
    RunFrames(4);
    EXPECT_EQ(timeCalls, 4);
    EXPECT_EQ(frameCalls, 4);
    EXPECT_TRUE(timers->IsTidInUse(negativeId));
}

// A delay of 10 ms that is 1000 ms late fires once, not a hundred times; the missed firings are
// dropped.
TEST_F(TimerManagerTest, FastRepeatFiresOncePerUpdateWithoutCatchingUp) {
    int calls = 0;
    timers->CreateTimer([&] { ++calls; }, 10, 0);
    Step(1); // a hundred delays late
    EXPECT_EQ(calls, 1);
    Step();
    EXPECT_EQ(calls, 2);
}

// No update runs between creating and stopping, so both tasks are still staged. Stopping has to
// search the staged tasks as well as the running ones, and it frees the identifier at once.
TEST_F(TimerManagerTest, StoppingAStagedTaskRemovesItBeforeItFires) {
    int calls = 0;
    const int timeId = timers->CreateTimer([&] { ++calls; }, 0, 1);
    const int frameId = timers->CreateFrameTimer([&] { ++calls; }, 0, 1);
    EXPECT_TRUE(timers->StopTimer(timeId));
    EXPECT_TRUE(timers->StopFrameTimer(frameId));
    EXPECT_FALSE(timers->IsTidInUse(timeId));
    RunFrames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerManagerTest, IdentifiersWrapToZeroAndSkipThoseInUse) {
    EXPECT_EQ(timers->CreateFrameTimer(nullptr, 100, 1), 1);
    EXPECT_EQ(timers->CreateFrameTimer(nullptr, 100, 1), 2);
    // Moves the counter close to its end so the wrap can be reached. The next identifiers are
    // MaxTid, then 0, then 3, because 1 and 2 are held by the frame tasks above.
    timers->SetLastTid(TimerManager::MaxTid - 1);
    EXPECT_EQ(timers->CreateTimer(nullptr, 100000, 1), TimerManager::MaxTid);
    EXPECT_EQ(timers->CreateTimer(nullptr, 100000, 1), 0);
    EXPECT_EQ(timers->CreateTimer(nullptr, 100000, 1), 3);
    EXPECT_TRUE(timers->StopFrameTimer(1));
    timers->SetLastTid(TimerManager::MaxTid);
    EXPECT_EQ(timers->GetTid(), 1); // 0 is in use, 1 is free again
}

// A throwing callback must not end the walk or lose its own task: it fires in all three updates,
// and so does the task behind it.
TEST_F(TimerManagerTest, RaisingCallbackIsLoggedAndKeepsItsSchedule) {
    int calls = 0, after = 0;
    timers->CreateFrameTimer(
        [&] {
            ++calls;
            throw std::runtime_error("timer callback failed");
        },
        1, 0);
    timers->CreateFrameTimer([&] { ++after; }, 1, 0);
    RunFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(after, 3);
    EXPECT_TRUE(Logged(engine::LogType::Log, "timer callback failed"));
}

// Even with a delay of 0, a task made inside a callback waits one update, which keeps the walk
// from growing under itself. Then "inner-time" comes before "inner", although it was created
// later, because real-time tasks are walked before frame tasks.
TEST_F(TimerManagerTest, TasksCreatedByACallbackWaitForTheNextUpdate) {
    timers->CreateFrameTimer(
        [&] {
            fired.push_back("outer");
            timers->CreateFrameTimer([&] { fired.push_back("inner"); }, 0, 1);
            timers->CreateTimer([&] { fired.push_back("inner-time"); }, 0, 1);
        },
        0, 1);
    RunFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
    RunFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner-time", "inner"}));
}

// Three frame tasks due in every update; the middle one's callback stops tasks during the walk.
struct StopCase {
    const char* name;
    int stopIndex;   // which task (0..2) the middle callback stops
    int middleCount; // count of the middle task
    std::vector<std::string> firstUpdate;
    std::vector<std::string> secondUpdate;
};

class TimerStopDuringWalkTest : public TimerManagerTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TimerStopDuringWalkTest, WalkNeitherSkipsNorRemovesTheWrongTask) {
    const StopCase& c = GetParam();
    int ids[3] = {};
    bool stopped = false;
    ids[0] = timers->CreateFrameTimer([&] { fired.push_back("A"); }, 0, 0);
    // The callback captures ids by reference, so it also sees ids[2], which is filled in after
    // this task is created.
    ids[1] = timers->CreateFrameTimer(
        [&] {
            fired.push_back("B");
            // One successful stop is enough; in some cases B fires again in the second update.
            if (!stopped) stopped = timers->StopFrameTimer(ids[c.stopIndex]);
        },
        0, c.middleCount);
    ids[2] = timers->CreateFrameTimer([&] { fired.push_back("C"); }, 0, 0);

    RunFrames(1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(fired, c.firstUpdate);
    fired.clear();
    RunFrames(1);
    EXPECT_EQ(fired, c.secondUpdate);
    EXPECT_FALSE(timers->IsTidInUse(ids[c.stopIndex]));
    for (int i = 0; i < 3; ++i) {
        // A middle task with a count of 1 ends by itself, so it is not expected to survive either.
        if (i != c.stopIndex && !(i == 1 && c.middleCount == 1)) {
            EXPECT_TRUE(timers->IsTidInUse(ids[i])) << i;
        }
    }
}

// An earlier task has already fired and is missing from the second update alone; a later one is
// silent in the first as well. A task that stops itself on its last firing has two reasons to go,
// and removing it twice would take C along.
INSTANTIATE_TEST_SUITE_P(Walk, TimerStopDuringWalkTest,
                         ::testing::Values(StopCase{"StopsAnEarlierTask", 0, 0, {"A", "B", "C"}, {"B", "C"}},
                                           StopCase{"StopsItself", 1, 0, {"A", "B", "C"}, {"A", "C"}},
                                           StopCase{"StopsItselfOnItsLastFiring", 1, 1, {"A", "B", "C"}, {"A", "C"}},
                                           StopCase{"StopsALaterTask", 2, 0, {"A", "B"}, {"A", "B"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerManagerTest, StoppingTheFollowingTaskOnItsOwnLastFiringKeepsTheRest) {
    // The finished task and a stopped one leave in the same update; the survivors are untouched.
    int ids[3] = {};
    ids[0] = timers->CreateTimer(
        [&] {
            fired.push_back("A");
            // B is due in this same walk but must not fire any more. Over two updates that leaves
            // A and C, then C.
            timers->StopTimer(ids[1]);
        },
        0, 1);
    ids[1] = timers->CreateTimer([&] { fired.push_back("B"); }, 0, 0);
    ids[2] = timers->CreateTimer([&] { fired.push_back("C"); }, 0, 0);
    RunFrames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "C", "C"}));
    EXPECT_FALSE(timers->IsTidInUse(ids[0]));
    EXPECT_FALSE(timers->IsTidInUse(ids[1]));
    EXPECT_TRUE(timers->IsTidInUse(ids[2]));
}

// The task is due at once but stays staged for three frames, because a disabled component gets no
// updates. It fires once in the first update after enabling.
TEST_F(TimerManagerTest, DisabledComponentHoldsItsTasks) {
    int calls = 0;
    timers->CreateFrameTimer([&] { ++calls; }, 0, 1);
    timers->SetEnabled(false);
    RunFrames(3);
    EXPECT_EQ(calls, 0);
    timers->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
}

} // namespace
