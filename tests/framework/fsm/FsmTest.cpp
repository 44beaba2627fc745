/*
 * Tests one machine at a time, made through FsmManager: filing, starting and changing states,
 * state time, named data, look-ups, misuse and destruction. A recording state writes its line to
 * the Journal before it runs the lambda a test attached, so nested calls show up in the order they
 * happen. This is also where the fsm_test types are registered and Journal is defined. The fixture
 * empties the journal before each test and shuts the manager down once the test's locals are gone,
 * so leave and destroy hooks that outlive the body may use only the fixture.
 */
#include "framework/fsm/Fsm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "framework/fsm/FsmManager.h"
#include "tests/framework/fsm/FsmTestStates.h"

// The shared test types are registered here, once for the whole suite.
ENGINE_REGISTER_TYPE(fsm_test::Owner, "fsm_test.Owner")
ENGINE_REGISTER_TYPE(fsm_test::OtherOwner, "fsm_test.OtherOwner")
ENGINE_REGISTER_TYPE(fsm_test::A, "fsm_test.A", VovavAzurav::FsmState<fsm_test::Owner>)
ENGINE_REGISTER_TYPE(fsm_test::B, "fsm_test.B", VovavAzurav::FsmState<fsm_test::Owner>)
ENGINE_REGISTER_TYPE(fsm_test::C, "fsm_test.C", VovavAzurav::FsmState<fsm_test::Owner>)
ENGINE_REGISTER_TYPE(fsm_test::DerivedA, "fsm_test.DerivedA", fsm_test::A)
ENGINE_REGISTER_TYPE(fsm_test::NotAState, "fsm_test.NotAState", engine::Reflected)
ENGINE_REGISTER_TYPE(fsm_test::OtherOwnerState, "fsm_test.OtherOwnerState", VovavAzurav::FsmState<fsm_test::OtherOwner>)

namespace fsm_test {
// The list is made on the first call and shared by all callers. It grows until someone clears it,
// so a test that compares it whole must start from an empty one.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
} // namespace fsm_test

namespace {

using namespace fsm_test;
using VovavAzurav::FsmManager;
using VovavAzurav::IFsm;
using VovavAzurav::VovavAzuravException;
using Strings = std::vector<std::string>;

// Runs `action` and returns the message of the VovavAzuravException it raised ("" when none).
std::string RaisedText(const std::function<void()>& action) {
    // Only VovavAzuravException is turned into text; a std::bad_any_cast, for example, would pass
    // through.
    try {
        action();
    } catch (const VovavAzuravException& e) {
        return e.what();
    }
    return {};
}

class FsmTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    void TearDown() override { manager.Shutdown(); }

    // A machine with states A, B and C, borrowed into a, b and c.
    std::shared_ptr<IFsm<Owner>> MakeAbc(std::string_view name = {}) {
        // The machine owns the states. Each call points a, b and c at the newest machine's states,
        // so hooks must be attached after the call and not before it.
        return manager.CreateFsm(name, &owner, Make(a), Make(b), Make(c));
    }

    Owner owner;
    FsmManager manager;
    A* a = nullptr;
    B* b = nullptr;
    C* c = nullptr;
};

TEST_F(FsmTest, CreationFilesStatesInOrderWithOnInitAndDoesNotStart) {
    auto fsm = MakeAbc("Main");
    // OnInit runs inside CreateFsm, in argument order, and there is no OnEnter because nothing has
    // been started.
    EXPECT_EQ(Journal(), (Strings{"A.OnInit", "B.OnInit", "C.OnInit"}));
    EXPECT_EQ(fsm->Name(), "Main");
    EXPECT_EQ(fsm->FullName(), "fsm_test.Owner.Main");
    EXPECT_EQ(&fsm->OwnerType(), &Owner::StaticType());
    EXPECT_EQ(fsm->Owner(), &owner);
    EXPECT_EQ(fsm->FsmStateCount(), 3);
    EXPECT_FALSE(fsm->IsRunning());
    EXPECT_FALSE(fsm->IsDestroyed());
    EXPECT_EQ(fsm->CurrentState(), nullptr);
    EXPECT_EQ(fsm->CurrentStateName(), "");
    EXPECT_EQ(fsm->GetAllStates(), (std::vector<VovavAzurav::FsmState<Owner>*>{a, b, c}));

    // Not running: the update pass leaves it alone and its time stays 0.
    manager.Update(1.0f, 1.0f);
    EXPECT_EQ(a->updates + b->updates + c->updates, 0);
    EXPECT_EQ(fsm->CurrentStateTime(), 0.0f);
}

TEST_F(FsmTest, HooksRunInOrderAndAChangeFromOnUpdateTakesEffectAtOnce) {
    auto fsm = MakeAbc();
    std::string currentAfterChange;
    a->onUpdate = [&](IFsm<Owner>* m, float, float) {
        // The change happens inside this call: A is left and B entered before it returns.
        a->Change<B>(m);
        currentAfterChange = m->CurrentStateName(); // the rest of the hook sees the new state
    };
    fsm->Start<A>();
    EXPECT_EQ(fsm->CurrentState(), a);
    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(currentAfterChange, "fsm_test.B");
    EXPECT_EQ(fsm->CurrentState(), b);
    manager.Update(0.1f, 0.1f);
    EXPECT_TRUE(manager.DestroyFsm(fsm));

    // Two passes give one A.OnUpdate and one B.OnUpdate: B, entered during the first pass, waits
    // for the second. On destruction only the current state gets OnLeave(true), but all three get
    // OnDestroy in filing order, even C, which was never entered.
    EXPECT_EQ(Journal(),
              (Strings{"A.OnInit", "B.OnInit", "C.OnInit", "A.OnEnter", "A.OnUpdate", "A.OnLeave(false)", "B.OnEnter",
                       "B.OnUpdate", "B.OnLeave(true)", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}));
    // The handle still keeps the object alive, but the machine behind it has been emptied of
    // owner, name and states.
    EXPECT_TRUE(fsm->IsDestroyed());
    EXPECT_FALSE(fsm->IsRunning());
    EXPECT_EQ(fsm->FsmStateCount(), 0);
    EXPECT_EQ(fsm->Owner(), nullptr);
    EXPECT_EQ(fsm->Name(), "");
}

TEST_F(FsmTest, StateTimeCountsGameTimeOnlyIncludesTheFrameAndRestartsOnAChangeToItself) {
    auto fsm = MakeAbc();
    std::vector<float> seen;
    a->onUpdate = [&](IFsm<Owner>* m, float, float) {
        seen.push_back(m->CurrentStateTime());
        // On the second update A changes to itself, which is a full change: OnLeave(false), then
        // OnEnter, with the time back at 0.
        if (seen.size() == 2) a->Change<A>(m);
    };
    fsm->Start<A>();
    manager.Update(0.25f, 5.0f);
    manager.Update(0.5f, 5.0f);
    // The hook reads 0.25 and then 0.25 + 0.5 = 0.75, so the frame's game time is added before
    // OnUpdate runs and the 5.0 of real time is not counted. These values are exact in binary,
    // which allows the plain comparison.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(fsm->CurrentStateTime(), 0.0f); // left and re-entered
    EXPECT_EQ(Journal().back(), "A.OnEnter");
    EXPECT_EQ(Journal()[Journal().size() - 2], "A.OnLeave(false)");

    // A paused game (no game time) still updates the state with the real time.
    float realSeen = 0;
    // Replaces the earlier lambda, so no further change to itself can reset the time and hide a
    // wrong count.
    a->onUpdate = [&](IFsm<Owner>*, float, float real) { realSeen = real; };
    manager.Update(0.0f, 0.125f);
    EXPECT_EQ(fsm->CurrentStateTime(), 0.0f);
    EXPECT_EQ(realSeen, 0.125f);
}

TEST_F(FsmTest, NamedDataIsStoredReplacedConvertedAndRemoved) {
    auto fsm = MakeAbc();
    EXPECT_FALSE(fsm->HasData("hp"));
    // A name that was never set reads as nullopt, and removing it gives false; neither raises.
    EXPECT_EQ(fsm->GetData<int>("hp"), std::nullopt);
    EXPECT_FALSE(fsm->RemoveData("hp"));

    fsm->SetData("hp", 10);
    fsm->SetData("hp", 12);
    fsm->SetData("Hp", std::string("other")); // names are ordinal
    EXPECT_TRUE(fsm->HasData("hp"));
    EXPECT_EQ(fsm->GetData<int>("hp"), 12);
    EXPECT_EQ(fsm->GetData<std::string>("Hp"), "other");
    // The stored int is not converted to float. A wrong type raises, so it cannot be mistaken for
    // missing data.
    EXPECT_THROW(fsm->GetData<float>("hp"), std::bad_any_cast);

    fsm->SetData("none", std::any()); // a stored "nothing" is there, but reads as none
    EXPECT_TRUE(fsm->HasData("none"));
    EXPECT_EQ(fsm->GetData<int>("none"), std::nullopt);

    EXPECT_TRUE(fsm->RemoveData("hp"));
    EXPECT_FALSE(fsm->HasData("hp"));

    // An empty name raises in all four calls, even in those that only read.
    for (auto& action :
         std::vector<std::function<void()>>{[&] { fsm->HasData(""); }, [&] { fsm->GetData(""); },
                                            [&] { fsm->SetData("", 1); }, [&] { fsm->RemoveData(""); }}) {
        EXPECT_EQ(RaisedText(action), "Data name is invalid.");
    }
}

TEST_F(FsmTest, LookupsMatchTheExactFiledClass) {
    DerivedA* derived = nullptr;
    auto fsm = manager.CreateFsm(&owner, Make(derived), Make(b));
    // The only A-like state filed is DerivedA. Its class is the key, so asking for the base class
    // finds nothing.
    EXPECT_FALSE(fsm->HasState<A>());
    EXPECT_EQ(fsm->GetState<A>(), nullptr);
    EXPECT_EQ(fsm->GetState<DerivedA>(), derived);
    EXPECT_TRUE(fsm->HasState(&DerivedA::StaticType()));
    EXPECT_EQ(fsm->GetState(&B::StaticType()), b);
    EXPECT_EQ(RaisedText([&] { fsm->Start<A>(); }),
              "FSM 'fsm_test.Owner' can not start state 'fsm_test.A' which is not exist.");
    // A subclass that is not registered would pass for its base: it is refused.
    EXPECT_EQ(RaisedText([&] { fsm->GetState<UnregisteredA>(); }), "State type 'fsm_test.A' is invalid.");
}

TEST_F(FsmTest, MisuseRaisesItsText) {
    auto fsm = MakeAbc("M");
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string expected;
    };
    // These cases need "M" to be not yet started: on a running machine Start raises its "is
    // running" text before it looks at the type, as the checks after the loop show. The lambdas
    // refer to the local fsm and run while it is still in scope.
    const std::vector<Case> cases = {
        {"null owner", [&] { manager.CreateFsm<Owner>("x", nullptr, std::make_unique<A>()); }, "FSM owner is invalid."},
        {"no states", [&] { manager.CreateFsm<Owner>("x", &owner, VovavAzurav::Fsm<Owner>::States{}); },
         "FSM states is invalid."},
        {"null state", [&] { manager.CreateFsm("x", &owner, std::make_unique<A>(), std::unique_ptr<B>()); },
         "FSM states is invalid."},
        {"two of a class", [&] { manager.CreateFsm("x", &owner, std::make_unique<A>(), std::make_unique<A>()); },
         "FSM 'fsm_test.Owner.x' state 'fsm_test.A' is already exist."},
        {"unregistered state class", [&] { manager.CreateFsm("x", &owner, std::make_unique<UnregisteredA>()); },
         "State type 'fsm_test.A' is invalid."},
        {"start: null class", [&] { fsm->Start(nullptr); }, "State type is invalid."},
        {"start: no state class", [&] { fsm->Start(&NotAState::StaticType()); },
         "State type 'fsm_test.NotAState' is invalid."},
        {"start: other owner's state", [&] { fsm->Start(&OtherOwnerState::StaticType()); },
         "State type 'fsm_test.OtherOwnerState' is invalid."},
        {"start: not filed", [&] { fsm->Start(&DerivedA::StaticType()); },
         "FSM 'fsm_test.Owner.M' can not start state 'fsm_test.DerivedA' which is not exist."},
        {"has: null class", [&] { fsm->HasState(nullptr); }, "State type is invalid."},
        {"get: no state class", [&] { fsm->GetState(&NotAState::StaticType()); },
         "State type 'fsm_test.NotAState' is invalid."},
        {"change: not running", [&] { a->Change<B>(fsm.get()); }, "Current state is invalid."},
        {"change: null machine", [&] { a->Change<B>(nullptr); }, "FSM is invalid."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedText(c.action), c.expected) << c.what;
    // The one machine left is "M"; every refused creation with the name "x" has left its key free.
    EXPECT_EQ(manager.Count(), 1) << "a failed creation files nothing";

    fsm->Start<A>();
    EXPECT_EQ(RaisedText([&] { fsm->Start<B>(); }), "FSM is running, can not start again.");
    // The running check comes before the type check, so even a null type gives the text about
    // running.
    EXPECT_EQ(RaisedText([&] { fsm->Start(nullptr); }), "FSM is running, can not start again.");
    // DerivedA is a valid state type for this owner but was not filed, so it passes the type check
    // and fails the look-up.
    EXPECT_EQ(RaisedText([&] { a->Change(fsm.get(), &DerivedA::StaticType()); }),
              "FSM 'fsm_test.Owner.M' can not change state to 'fsm_test.DerivedA' which is not exist.");
    EXPECT_EQ(RaisedText([&] { a->Change(fsm.get(), nullptr); }), "State type is invalid.");
}

// A change requested while the machine is being destroyed is refused with an exception; the destruction still
// runs every hook to the end, and the refusal reaches the caller of DestroyFsm afterwards.
TEST_F(FsmTest, ChangeStateDuringDestructionIsRefusedAndTheMachineStillEnds) {
    const std::string refused = "FSM 'fsm_test.Owner' can not change state while it is being destroyed.";
    struct Case {
        const char* hook;
        // The lambdas capture the fixture and not the state pointers, because a and b are still
        // null when the table is built and change with each MakeAbc.
        std::function<void()> attach; // runs after the machine is made
    };
    const std::vector<Case> cases = {
        {"OnLeave", [this] { a->onLeave = [this](IFsm<Owner>* m, bool) { a->Change<B>(m); }; }},
        {"OnDestroy", [this] { b->onDestroy = [this](IFsm<Owner>* m) { b->Change<C>(m); }; }},
    };
    for (const Case& c : cases) {
        // The journal would otherwise carry the first case's lines into the second.
        Journal().clear();
        auto fsm = MakeAbc();
        c.attach();
        fsm->Start<A>();
        EXPECT_EQ(RaisedText([&] { manager.DestroyFsm(fsm); }), refused) << c.hook;
        // Both cases expect the same list: the refused change adds neither an OnEnter nor a second
        // OnLeave, and the exception from one state's hook does not keep the later states from
        // their OnDestroy.
        EXPECT_EQ(Journal(), (Strings{"A.OnInit", "B.OnInit", "C.OnInit", "A.OnEnter", "A.OnLeave(true)", "A.OnDestroy",
                                      "B.OnDestroy", "C.OnDestroy"}))
            << c.hook;
        EXPECT_TRUE(fsm->IsDestroyed()) << c.hook;
        // The key must be free again despite the exception, since the next round creates another
        // unnamed machine for the same owner type.
        EXPECT_FALSE(manager.HasFsm<Owner>()) << c.hook;
    }
}

TEST_F(FsmTest, AStateMayDestroyItsOwnMachineFromAnyHook) {
    // Each hook destroys the machine that runs it; the machine must stay valid until the hook returns.
    auto fsm = MakeAbc();
    // DestroyFsm runs the leave and destroy hooks to their end before it returns here, so "after
    // destroy" comes last in the journal. The push after the call also shows that the hook can
    // carry on.
    a->onUpdate = [&](IFsm<Owner>*, float, float) {
        manager.DestroyFsm<Owner>();
        Journal().push_back("after destroy");
    };
    // A handle kept by the test would hold the machine alive and hide a release that comes too
    // early.
    fsm.reset(); // only the manager holds it now
    manager.GetFsm<Owner>()->Start<A>();
    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(Journal(), (Strings{"A.OnInit", "B.OnInit", "C.OnInit", "A.OnEnter", "A.OnUpdate", "A.OnLeave(true)",
                                  "A.OnDestroy", "B.OnDestroy", "C.OnDestroy", "after destroy"}));

    // From OnLeave(false) during a change: the target is not entered on a destroyed machine.
    Journal().clear();
    // The first machine is gone, so its key can be used again; a, b and c now point at the new
    // states.
    MakeAbc();
    a->onLeave = [&](IFsm<Owner>*, bool isShutdown) {
        // DestroyFsm calls this same hook again with true, and without the condition the hook
        // would ask for destruction a second time from inside the first.
        if (!isShutdown) manager.DestroyFsm<Owner>();
    };
    manager.GetFsm<Owner>()->Start<A>();
    a->Change<B>(manager.GetFsm<Owner>());
    // A is left twice, first by the change and then by the destruction nested in it. There is no
    // B.OnEnter: once the outer OnLeave returns, the change stops.
    EXPECT_EQ(Journal(), (Strings{"A.OnInit", "B.OnInit", "C.OnInit", "A.OnEnter", "A.OnLeave(false)",
                                  "A.OnLeave(true)", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}));
}

} // namespace
