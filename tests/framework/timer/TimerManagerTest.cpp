/*
 * Drives TimerManager by hand through Update, which takes the game time and the real time passed,
 * so no test of ordinary timers waits on a clock. Timers live in two lists, one for each kind of
 * time, and the game list is run first. Handlers append names to a shared vector, whose content
 * shows both how often and in which order they fired. Many tests let a handler stop, remove, add
 * or reset timers during the very pass that called it, where list positions shift. The last test
 * covers the separate system timer, which calls from a worker thread.
 */
#include "framework/timer/TimerManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VovavAzurav::TimerManager;

class TimerManagerTest : public testing::Test {
protected:
    // The vector is declared after the manager and so is destroyed before it; shutting down here
    // happens while the handlers' target still exists.
    void TearDown() override { timers.Shutdown(); }

    // A handler that counts its calls under `name`.
    VovavAzurav::TimerHandler Count(const std::string& name) {
        // The name is captured by value because the handler outlives the call that made it.
        return [this, name](const std::vector<std::any>&) { fired.push_back(name); };
    }
    int Fired(const std::string& name) const { return static_cast<int>(std::count(fired.begin(), fired.end(), name)); }

    TimerManager timers;
    std::vector<std::string> fired;
};

TEST_F(TimerManagerTest, IdentifiersCountUpAndAreNeverReused) {
    EXPECT_EQ(timers.AddTimer(nullptr, 1), 1);
    timers.RemoveTimerImmediate(1);
    EXPECT_EQ(timers.AddTimer(nullptr, 1), 2);
    timers.RemoveAllTimer();
    // This timer goes to the real-time list and still gets 3, so both lists share one counter.
    EXPECT_EQ(timers.AddTimer(nullptr, 1, true, true), 3);
    // An identifier that is not known is no error: queries answer 0, false or nullptr and the
    // commands do nothing.
    EXPECT_EQ(timers.GetLeftTime(99), 0.0f);
    EXPECT_FALSE(timers.IsRunning(99));
    timers.Stop(99);
    timers.Restart(99);
    timers.Reset(99, 1, true, true);
    timers.RemoveTimer(99);
    EXPECT_EQ(timers.GetTimer(99), nullptr);
}

TEST_F(TimerManagerTest, OneShotFiresOnceWhenItsTimeIsReachedAndLeaves) {
    std::vector<std::any> seen;
    const int id = timers.AddTimer(
        [&](const std::vector<std::any>& args) {
            seen = args;
            fired.push_back("t");
        },
        2, false, false, {std::any(7), std::any(std::string("x"))});
    // Three frames of 0.5 make 1.5 of the 2 seconds; the fourth lands exactly on 2, and reaching
    // the time is enough to fire.
    for (int frame = 0; frame < 3; ++frame)
        timers.Update(0.5f, 0.5f);
    EXPECT_EQ(Fired("t"), 0);
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 0.5f);
    timers.Update(0.5f, 0.5f);
    EXPECT_EQ(Fired("t"), 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(seen[0]), 7);
    EXPECT_EQ(timers.GetTimer(id), nullptr);
    EXPECT_FALSE(timers.IsRunning(id));
    timers.Update(5, 5);
    EXPECT_EQ(Fired("t"), 1);
}

TEST_F(TimerManagerTest, ScaledAndRealTimersCountTheirOwnTime) {
    timers.AddTimer(Count("game"), 1);
    timers.AddTimer(Count("real"), 1, false, true);
    timers.Update(0, 1); // time scale 0: game time stands still
    EXPECT_EQ(fired, std::vector<std::string>{"real"});
    timers.Update(1, 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TimerManagerTest, GameTimersFireBeforeRealTimersAndByRemainingTime) {
    timers.AddTimer(Count("real"), 0.1f, false, true);
    timers.AddTimer(Count("late"), 0.3f);
    timers.AddTimer(Count("early"), 0.2f);
    timers.AddTimer(Count("early2"), 0.2f);
    // All four are due in this one frame. "real" has the shortest time but its list comes second,
    // and the two equal timers keep the order in which they were added.
    timers.Update(1, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "early2", "late", "real"}));
}

TEST_F(TimerManagerTest, RepeatingTimerCatchesUpAfterALongFrame) {
    const int id = timers.AddTimer(Count("loop"), 0.1f, true);
    // Firings fall due at 0.1, 0.2 and 0.3, and the next at 0.4 is 0.05 away, so the remainder of
    // a long frame is carried over.
    timers.Update(0.35f, 0.35f);
    EXPECT_EQ(Fired("loop"), 3);
    EXPECT_NEAR(timers.GetLeftTime(id), 0.05f, 1e-5f);
    timers.Update(0.05f, 0.05f);
    EXPECT_EQ(Fired("loop"), 4);
    EXPECT_NEAR(timers.GetLeftTime(id), 0.1f, 1e-5f);
}

TEST_F(TimerManagerTest, PauseResumeRestartAndReset) {
    const int id = timers.AddTimer(Count("t"), 1, true);
    timers.Update(0.25f, 0.25f);
    timers.Stop(id);
    EXPECT_FALSE(timers.IsRunning(id));
    timers.Update(10, 10);
    EXPECT_EQ(Fired("t"), 0);
    // The 10 seconds spent stopped do not count: 1 - 0.25 is still 0.75.
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 0.75f);
    timers.Resume(id);
    timers.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 0.25f);
    timers.Restart(id);
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 1.0f);

    // Reset keeps the running state and clears a removal mark.
    timers.Stop(id);
    timers.RemoveTimer(id);
    timers.Reset(id, 2, false, false);
    EXPECT_FALSE(timers.IsRunning(id));
    timers.Resume(id);
    // The timer is now a one-shot of 2 seconds. Had the removal mark survived the Reset, it would
    // have left without firing.
    timers.Update(2, 2);
    EXPECT_EQ(Fired("t"), 1);
    EXPECT_EQ(timers.GetTimer(id), nullptr);

    // A change of list moves the timer at once and re-arms it.
    const int moved = timers.AddTimer(Count("m"), 1);
    timers.Reset(moved, Count("m2"), 3, false, true);
    EXPECT_EQ(timers.Count(false), 0);
    EXPECT_EQ(timers.Count(true), 1);
    // Only the real 2.5 of 3 seconds count now; the 5 seconds of game time would have fired the
    // timer in its old list.
    timers.Update(5, 2.5f);
    EXPECT_EQ(Fired("m") + Fired("m2"), 0);
    timers.Update(0, 0.5f);
    EXPECT_EQ(Fired("m2"), 1);
}

// A stopped or removed repeating timer does not fire again in the catch-up of the same frame.
TEST_F(TimerManagerTest, CatchUpSkipsPausedAndRemovedTimers) {
    struct Case {
        const char* name;
        void (TimerManager::*action)(int);
    };
    for (const auto& c : {Case{"stop", &TimerManager::Stop}, Case{"remove", &TimerManager::RemoveTimer}}) {
        fired.clear();
        // Declared ahead of AddTimer because the handler captures it by reference and needs the
        // identifier that AddTimer returns only afterwards.
        int id = 0;
        id = timers.AddTimer(
            [&](const std::vector<std::any>&) {
                fired.push_back("t");
                (timers.*c.action)(id);
            },
            0.1f, true);
        // Left alone, the timer would fire three times in this frame.
        timers.Update(0.35f, 0.35f);
        EXPECT_EQ(Fired("t"), 1) << c.name;
        timers.Update(1, 1);
        EXPECT_EQ(Fired("t"), 1) << c.name;
        // The stopped timer is still listed, and its handler refers to locals of this loop turn,
        // so it has to go before the next turn.
        timers.RemoveAllTimer();
    }
}

TEST_F(TimerManagerTest, RemoveTimerInsideItsOwnHandlerRemovesAOneShotOnce) {
    int id = 0;
    id = timers.AddTimer(
        [&](const std::vector<std::any>&) {
            fired.push_back("t");
            timers.RemoveTimer(id);
        },
        0.1f);
    // A bystander: if the one-shot were taken out twice, once as finished and once as marked, the
    // second removal could hit this timer.
    const int other = timers.AddTimer(Count("o"), 5);
    timers.Update(0.2f, 0.2f);
    EXPECT_EQ(Fired("t"), 1);
    EXPECT_EQ(timers.GetTimer(id), nullptr);
    EXPECT_NE(timers.GetTimer(other), nullptr);
}

TEST_F(TimerManagerTest, RepeatingTimerWithoutAPeriodFiresOnceAFrame) {
    // With a period of 0 or less the catch-up would never get past the current time, so such a
    // timer fires once per frame however long the frame is, as the 100 seconds below show.
    const int zero = timers.AddTimer(Count("zero"), 0, true);
    timers.AddTimer(Count("negative"), -1, true, true);
    for (int frame = 0; frame < 3; ++frame)
        timers.Update(1.0f / 60, 1.0f / 60);
    EXPECT_EQ(Fired("zero"), 3);
    EXPECT_EQ(Fired("negative"), 3);
    EXPECT_EQ(timers.GetLeftTime(zero), 0.0f);
    timers.Update(100, 100);
    EXPECT_EQ(Fired("zero"), 4);
}

TEST_F(TimerManagerTest, TinyPeriodAfterAHugeFrameEnds) {
    timers.AddTimer(Count("tiny"), 1e-3f, true);
    // Neighbouring floats near 1e6 are 0.0625 apart, which is why adding 0.001 changes nothing.
    // The number of firings is left open; the test is about Update returning.
    timers.Update(1e6f, 1e6f); // 1e6 + 1e-3 is 1e6 in float: the catch-up must still end
    EXPECT_GE(Fired("tiny"), 1);
}

// Handlers that change the lists: every timer is visited at most once and exactly the finished or
// marked timers leave.
TEST_F(TimerManagerTest, HandlersThatChangeTheListsDoNotRemoveTheWrongTimers) {
    // A timer added in front of the firing one-shot stays; the one-shot leaves.
    int added = 0;
    const int first = timers.AddTimer(
        [&](const std::vector<std::any>&) {
            fired.push_back("first");
            // Only 0.05 seconds remain for the new timer, so it is sorted ahead of entries the
            // pass is working on and moves their positions. It must not fire before the next
            // Update.
            added = timers.AddTimer(Count("added"), 0.05f);
        },
        0.1f);
    const int keep = timers.AddTimer(Count("keep"), 5);
    timers.Update(0.1f, 0.1f);
    EXPECT_EQ(timers.GetTimer(first), nullptr);
    ASSERT_NE(timers.GetTimer(added), nullptr);
    EXPECT_NE(timers.GetTimer(keep), nullptr);
    EXPECT_EQ(Fired("added"), 0);
    timers.Update(0.05f, 0.05f);
    EXPECT_EQ(Fired("added"), 1);

    // RemoveAllTimer from a handler: the later timers of that pass do not fire.
    timers.RemoveAllTimer();
    fired.clear();
    timers.AddTimer(
        [&](const std::vector<std::any>&) {
            fired.push_back("clear");
            timers.RemoveAllTimer();
        },
        0.1f);
    timers.AddTimer(Count("after"), 0.2f);
    timers.AddTimer(Count("real"), 0.1f, false, true);
    // Both other timers are due in this frame too, one in the same list and one in the list not
    // yet run, and neither may fire.
    timers.Update(1, 1);
    EXPECT_EQ(fired, std::vector<std::string>{"clear"});
    const int fresh = timers.AddTimer(Count("fresh"), 1);
    timers.Update(0.5f, 0.5f);
    // A removal left over from the cleared pass would take this new timer out.
    EXPECT_NE(timers.GetTimer(fresh), nullptr);

    // Reset across lists from a handler: the moved timer is not fired by the pass it left.
    timers.RemoveAllTimer();
    fired.clear();
    int target = 0;
    timers.AddTimer(
        [&](const std::vector<std::any>&) {
            fired.push_back("mover");
            timers.Reset(target, 1, false, true);
        },
        0.1f);
    target = timers.AddTimer(Count("target"), 0.2f);
    // The target's 0.2 seconds of game time are over, but it has left that list by then. In its
    // new list this frame already counts 0.5 of its 1 second, so the 0.5 below completes it.
    timers.Update(1, 0.5f);
    EXPECT_EQ(fired, std::vector<std::string>{"mover"});
    EXPECT_NE(timers.GetTimer(target), nullptr);
    timers.Update(0, 0.5f);
    EXPECT_EQ(Fired("target"), 1);
}

TEST_F(TimerManagerTest, AThrowingHandlerLeavesNoStaleRemovals) {
    timers.AddTimer([](const std::vector<std::any>&) { throw std::runtime_error("boom"); }, 0.1f);
    const int done = timers.AddTimer(Count("done"), 0.05f);
    timers.AddTimer(Count("late"), 0.2f);
    // "done" is due first at 0.05, then the throw at 0.1 leaves Update before "late" is reached.
    EXPECT_THROW(timers.Update(0.3f, 0.3f), std::runtime_error);
    EXPECT_EQ(Fired("done"), 1);
    EXPECT_EQ(Fired("late"), 0); // the pass ended at the throw
    // New timers inserted in front must survive the next pass; the throwing one-shot does not fire again.
    const int a = timers.AddTimer(Count("a"), 10);
    const int b = timers.AddTimer(Count("b"), 10);
    // No time passes, so this pass only clears out what the broken one left behind: "done" and the
    // throwing timer, but not the two new ones.
    timers.Update(0, 0);
    EXPECT_NE(timers.GetTimer(a), nullptr);
    EXPECT_NE(timers.GetTimer(b), nullptr);
    EXPECT_EQ(timers.GetTimer(done), nullptr);
    timers.Update(0.2f, 0.2f);
    EXPECT_EQ(Fired("late"), 1);
    // Only "a" and "b" remain.
    EXPECT_EQ(timers.Count(false), 2);
}

TEST_F(TimerManagerTest, AHandlerMayReplaceItsOwnHandler) {
    int id = 0;
    id = timers.AddTimer(
        [&](const std::vector<std::any>&) {
            fired.push_back("old");
            // Replaces the handler while it is running. The current call still ends normally, and
            // the new handler is first called one full period later, not in the same frame.
            timers.Reset(id, Count("new"), 1, true, false);
        },
        1, true);
    timers.Update(1, 1);
    timers.Update(1, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"old", "new"}));
}

TEST_F(TimerManagerTest, SystemTimersCallOnAWorkerUntilDestroyed) {
    EXPECT_EQ(TimerManager::SystemTimerInterval, std::chrono::milliseconds(1000));
    std::promise<std::thread::id> firstCall;
    std::atomic<int> calls = 0;
    timers.AddSystemTimer(
        [&](VovavAzurav::SystemTimer&, const VovavAzurav::SystemTimer::ElapsedEventArgs&) {
            // A promise accepts one value and throws on a second, so only the call that finds the
            // counter at 0 sets it.
            if (calls.fetch_add(1) == 0) firstCall.set_value(std::this_thread::get_id());
        },
        std::chrono::milliseconds(1));
    // Waits for the first call, so the timer has certainly run before it is destroyed.
    const std::thread::id worker = firstCall.get_future().get();
    EXPECT_NE(worker, std::this_thread::get_id());
    timers.DestroySystemTimer();
    // No call may arrive once DestroySystemTimer has returned, since the handler writes to locals
    // of this test. Destroying a second time has no effect.
    const int after = calls.load();
    timers.DestroySystemTimer();
    EXPECT_EQ(calls.load(), after);
    // A long interval stops without waiting for it.
    timers.AddSystemTimer([](VovavAzurav::SystemTimer&, const VovavAzurav::SystemTimer::ElapsedEventArgs&) {});
    timers.Shutdown();
}

} // namespace
