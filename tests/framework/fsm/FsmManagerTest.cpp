/*
 * Drives FsmManager through creation, look-up, update passes, destruction and Shutdown. The tests
 * create machines over the fixture's owner, attach lambdas to the state hooks through borrowed
 * pointers, and then check the shared Journal, the update counters, the machine count or the
 * raised text. TearDown shuts the manager down after the test body has returned, so a leave or
 * destroy hook still attached by then must not use the body's locals.
 */
#include "framework/fsm/FsmManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "framework/log/DefaultLogHelper.h"
#include "framework/log/VovavAzuravLog.h"
#include "tests/framework/fsm/FsmTestStates.h"
#include "tests/support/PlayerFixture.h"

namespace {

using namespace fsm_test;
using VovavAzurav::FsmBase;
using VovavAzurav::FsmManager;
using VovavAzurav::IFsm;
using VovavAzurav::VovavAzuravException;
using Strings = std::vector<std::string>;

// Returns "" when nothing was raised, so comparing with a real message also fails if the action
// wrongly succeeds. Exceptions of another type pass through to the test.
std::string RaisedText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VovavAzuravException& e) {
        return e.what();
    }
    return {};
}

// The console is captured so that logged failures can be checked.
class FsmManagerTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Without a log helper nothing would be written, and the check for the logged shutdown
        // failure could not see its line.
        VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>());
        Journal().clear();
    }
    void TearDown() override {
        manager.Shutdown();
        PlayerFixture::TearDown();
    }

    // Declared before the manager and so destroyed after it; machines hand out this address
    // through Owner().
    Owner owner;
    FsmManager manager;
};

TEST_F(FsmManagerTest, MachinesAreKeyedByOwnerTypeAndName) {
    // The three keys are Owner with no name, Owner with "A" and OtherOwner with no name; the first
    // and third differ by type alone.
    auto unnamed = manager.CreateFsm(&owner, std::make_unique<A>());
    auto named = manager.CreateFsm("A", &owner, std::make_unique<A>());
    OtherOwner other;
    auto otherType = manager.CreateFsm(&other, std::make_unique<OtherOwnerState>());
    EXPECT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.GetFsm<Owner>(), unnamed.get());
    EXPECT_EQ(manager.GetFsm<Owner>("A"), named.get());
    EXPECT_EQ(manager.GetFsm(&OtherOwner::StaticType()), otherType.get());
    EXPECT_TRUE(manager.HasFsm(&Owner::StaticType(), "A"));
    EXPECT_EQ(manager.GetAllFsms(), (std::vector<FsmBase*>{unnamed.get(), named.get(), otherType.get()}));
    // Drops the OnInit lines of the creations above, so that the check below sees only what the
    // refused ones wrote.
    Journal().clear();

    // B is a different state class from the one already filed, so the refusal rests on the key and
    // not on the states.
    EXPECT_EQ(RaisedText([&] { manager.CreateFsm(&owner, std::make_unique<B>()); }),
              "Already exist FSM 'fsm_test.Owner'.");
    EXPECT_EQ(RaisedText([&] { manager.CreateFsm("A", &owner, std::make_unique<B>()); }),
              "Already exist FSM 'fsm_test.Owner.A'.");
    EXPECT_EQ(Journal(), Strings{}) << "a taken key refuses before any OnInit";

    EXPECT_EQ(manager.GetFsm<Owner>("B"), nullptr);
    EXPECT_FALSE(manager.DestroyFsm<Owner>("B"));
    EXPECT_EQ(manager.Count(), 3);

    // A null owner type raises, whereas an unknown name, as above, only gives nullptr or false.
    for (auto& action :
         std::vector<std::function<void()>>{[&] { manager.HasFsm(nullptr); }, [&] { manager.GetFsm(nullptr, "A"); },
                                            [&] { manager.DestroyFsm(nullptr, "A"); }}) {
        EXPECT_EQ(RaisedText(action), "Owner type is invalid.");
    }
    EXPECT_EQ(RaisedText([&] { manager.DestroyFsm(static_cast<FsmBase*>(nullptr)); }), "FSM is invalid.");

    EXPECT_TRUE(manager.DestroyFsm<Owner>("A"));
    EXPECT_TRUE(named->IsDestroyed());
    EXPECT_EQ(manager.GetFsm<Owner>(), unnamed.get());
}

// A machine destroyed during the pass is skipped, and a machine created under its key in the same pass is not
// updated before the next pass.
TEST_F(FsmManagerTest, UpdatePassSkipsDestroyedMachinesAndWaitsWithNewOnes) {
    A* first = nullptr;
    A* doomed = nullptr;
    A* replacement = nullptr;
    // The pass must reach "1" before "2"; otherwise doomed would already have counted an update
    // when the hook destroys it.
    manager.CreateFsm("1", &owner, Make(first))->Start<A>();
    auto doomedFsm = manager.CreateFsm("2", &owner, Make(doomed));
    doomedFsm->Start<A>();
    first->onUpdate = [&](IFsm<Owner>*, float, float) {
        // Lets the hook act in the first pass only; in the second it would destroy the replacement
        // under the same key.
        if (replacement != nullptr) return;
        EXPECT_TRUE(manager.DestroyFsm<Owner>("2"));
        manager.CreateFsm("2", &owner, Make(replacement))->Start<A>();
    };

    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(doomed->updates, 0);
    EXPECT_EQ(replacement->updates, 0);
    EXPECT_TRUE(doomedFsm->IsDestroyed());

    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(replacement->updates, 1);
}

// A handle kept past DestroyFsm stands for the destroyed machine only, never for a later one under its key.
TEST_F(FsmManagerTest, StaleHandleNeverStandsForANewerMachine) {
    auto unnamed = manager.CreateFsm(&owner, std::make_unique<A>());
    auto stale = manager.CreateFsm("A", &owner, std::make_unique<A>());
    EXPECT_TRUE(manager.DestroyFsm(stale));
    auto fresh = manager.CreateFsm("A", &owner, std::make_unique<B>());
    EXPECT_NE(stale.get(), fresh.get());

    EXPECT_FALSE(manager.DestroyFsm(stale)); // neither the new "A" nor the unnamed machine (the stale name is empty)
    EXPECT_FALSE(manager.DestroyFsm(static_cast<FsmBase*>(stale.get())));
    EXPECT_EQ(manager.GetFsm<Owner>("A"), fresh.get());
    EXPECT_EQ(manager.GetFsm<Owner>(), unnamed.get());
    EXPECT_FALSE(fresh->IsDestroyed());
    EXPECT_TRUE(stale->IsDestroyed());
    EXPECT_FALSE(stale->IsRunning());
    // The destroyed machine has lost its name and its states, so the text lacks ".A" and Start
    // reports the state as not there.
    EXPECT_EQ(RaisedText([&] { stale->Start<A>(); }),
              "FSM 'fsm_test.Owner' can not start state 'fsm_test.A' which is not exist.");
}

TEST_F(FsmManagerTest, ShutdownSurvivesHooksThatDestroyAndCreateMachines) {
    A* x = nullptr;
    A* y = nullptr;
    B* created = nullptr;
    manager.CreateFsm("X", &owner, Make(x))->Start<A>();
    // Y is never started, so destroying it writes OnDestroy without an OnLeave line.
    manager.CreateFsm("Y", &owner, Make(y));
    x->onDestroy = [&](IFsm<Owner>*) {
        manager.DestroyFsm<Owner>("Y");
        manager.CreateFsm("Z", &owner, Make(created));
    };

    manager.Shutdown();
    // X is left and destroyed first; its hook then destroys Y, which gives the second A.OnDestroy,
    // and creates Z, which gives B.OnInit. The closing B.OnDestroy shows that the same Shutdown
    // also ends a machine made while it runs.
    EXPECT_EQ(Journal(), (Strings{"A.OnInit", "A.OnEnter", "A.OnInit", "A.OnLeave(true)", "A.OnDestroy", "A.OnDestroy",
                                  "B.OnInit", "B.OnDestroy"}));
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(FsmManagerTest, ShutdownLogsAFailingMachineAndDestroysTheRest) {
    A* failing = nullptr;
    manager.CreateFsm("Bad", &owner, Make(failing));
    auto good = manager.CreateFsm("Good", &owner, std::make_unique<A>());
    failing->onDestroy = [](IFsm<Owner>*) { throw VovavAzuravException("boom"); };

    manager.Shutdown();
    // The line joins the machine's full name with the exception's message. Shutdown itself must
    // not rethrow, since nothing here catches it, and TearDown calls it again on the emptied
    // manager.
    EXPECT_TRUE(Logged(engine::LogType::Error, "Shutdown of FSM 'fsm_test.Owner.Bad' failed: boom"));
    EXPECT_TRUE(good->IsDestroyed());
    EXPECT_EQ(manager.Count(), 0);
}

} // namespace
