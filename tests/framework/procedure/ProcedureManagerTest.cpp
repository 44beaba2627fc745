/*
 * Drives the procedure manager directly on a private FSM manager, with no scene or module system.
 * FirstAndSecond supplies the procedures, whose hooks append to a static journal that the tests
 * compare line by line, while RaisedText turns a raised exception into its text. The machine built
 * by Initialize lives in the FSM manager, so its time moves through fsms.Update, and the procedure
 * manager has to be shut down first.
 */
#include "framework/procedure/ProcedureManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "framework/fsm/FsmManager.h"
#include "tests/framework/procedure/ProcedureTestTypes.h"

// The shared test procedures are registered here, once for the whole suite.
ENGINE_REGISTER_TYPE(procedure_test::First, "procedure_test.First", VovavAzurav::ProcedureBase)
ENGINE_REGISTER_TYPE(procedure_test::Second, "procedure_test.Second", VovavAzurav::ProcedureBase)
ENGINE_REGISTER_TYPE(procedure_test::NotAProcedure, "procedure_test.NotAProcedure", engine::Reflected)

namespace {

using namespace procedure_test;
using namespace VovavAzurav;
using Strings = std::vector<std::string>;

// Gives an empty string when the action raises nothing, so a comparison with a real message fails.
// Other exception types pass through to gtest.
std::string RaisedText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VovavAzuravException& e) {
        return e.what();
    }
    return {};
}

// The order counts: OnInit and OnDestroy run in list order. The list is filled by push_back
// because an initializer list would have to copy the unique_ptrs.
std::vector<std::unique_ptr<ProcedureBase>> FirstAndSecond() {
    std::vector<std::unique_ptr<ProcedureBase>> procedures;
    procedures.push_back(std::make_unique<First>());
    procedures.push_back(std::make_unique<Second>());
    return procedures;
}

class ProcedureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::ProbeBehaviour::Journal().clear(); }
    void TearDown() override {
        // Shutting down procedures destroys its machine inside fsms, so fsms must still be working
        // here. A test may have shut it down already, which makes this the second call.
        procedures.Shutdown();
        fsms.Shutdown();
    }
    static Strings& Journal() { return test_support::ProbeBehaviour::Journal(); }

    FsmManager fsms;
    ProcedureManager procedures;
};

TEST_F(ProcedureManagerTest, EverythingRaisesBeforeInitialize) {
    const std::vector<std::function<void()>> calls = {
        [&] { procedures.CurrentProcedure(); },      [&] { procedures.CurrentProcedureTime(); },
        [&] { procedures.StartProcedure<First>(); }, [&] { procedures.StartProcedure(&First::StaticType()); },
        [&] { procedures.HasProcedure<First>(); },   [&] { procedures.HasProcedure(&First::StaticType()); },
        [&] { procedures.GetProcedure<First>(); },   [&] { procedures.GetProcedure(&First::StaticType()); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(RaisedText(call), "You must initialize procedure first.");
    EXPECT_EQ(RaisedText([&] { procedures.Initialize(nullptr, FirstAndSecond()); }), "FSM manager is invalid.");
    EXPECT_EQ(Journal(), Strings{});
}

TEST_F(ProcedureManagerTest, InitializeBuildsTheUnnamedMachineAndShutdownDestroysIt) {
    procedures.Initialize(&fsms, FirstAndSecond());
    EXPECT_EQ(Journal(), (Strings{"First.OnInit", "Second.OnInit"}));
    auto* machine = fsms.GetFsm<IProcedureManager>();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Owner(), static_cast<IProcedureManager*>(&procedures));
    EXPECT_EQ(procedures.CurrentProcedure(), nullptr);
    EXPECT_TRUE(procedures.HasProcedure<Second>());
    EXPECT_EQ(RaisedText([&] { procedures.HasProcedure(&NotAProcedure::StaticType()); }),
              "State type 'procedure_test.NotAProcedure' is invalid.");

    procedures.StartProcedure<Second>();
    EXPECT_EQ(procedures.CurrentProcedure(), procedures.GetProcedure<Second>());
    fsms.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(procedures.CurrentProcedureTime(), 0.5f);
    // The second machine would have the same owner type and no name, so it is refused. Its
    // procedures leave no OnInit line in the final journal.
    EXPECT_EQ(RaisedText([&] { procedures.Initialize(&fsms, FirstAndSecond()); }),
              "Already exist FSM 'VovavAzurav.IProcedureManager'.");

    procedures.Shutdown();
    // Second is active and gets OnLeave(true) before the destroy hooks; First was not entered, so
    // it gets OnDestroy without OnLeave.
    EXPECT_EQ(Journal(), (Strings{"First.OnInit", "Second.OnInit", "Second.OnEnter", "Second.OnLeave(true)",
                                  "First.OnDestroy", "Second.OnDestroy"}));
    EXPECT_FALSE(fsms.HasFsm<IProcedureManager>());
    EXPECT_EQ(RaisedText([&] { procedures.CurrentProcedure(); }), "You must initialize procedure first.");
}

} // namespace
