/*
 * Runs the procedure module inside a loaded scene, frame by frame, and checks when its hooks fire
 * relative to ordinary frame callbacks. A test describes its settings with Procedures, loads them
 * through Load and FrameworkScene, steps the player with RunFrames, then looks up positions in the
 * static journal that procedures and probe share. Failing configurations take the same path as
 * test parameters. Procedure types are found by names registered in ProcedureManagerTest.cpp, so
 * both files must be linked into one program.
 */
#include "framework/procedure/ProcedureModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Clock.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/fsm/FsmModule.h"
#include "framework/log/DefaultLogHelper.h"
#include "framework/log/VovavAzuravLog.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "packages/tasks/Tasks.h"
#include "tests/framework/procedure/ProcedureTestTypes.h"
#include "tests/support/PlayerFixture.h"

namespace {

using namespace procedure_test;
using namespace VovavAzurav;
using Strings = std::vector<std::string>;

// The root component (which runs the implementation update pass), both state-machine components and a probe
// whose frame callbacks share the journal with the procedures.
nlohmann::json FrameworkScene(const nlohmann::json& procedureSettings) {
    return nlohmann::json::array(
        {{{"name", "VovavAzurav"},
          {"components",
           {{{"type", "VovavAzurav.RootModule"}},
            {{"type", "VovavAzurav.FsmModule"}},
            {{"type", "VovavAzurav.ProcedureModule"}, {"settings", procedureSettings}}}},
          {"children", {{{"name", "GameModule"}, {"components", {{{"type", "VovavAzurav.GameModule"}}}}}}}},
         {{"name", "Probe"},
          {"components", {{{"type", "test_support.ProbeBehaviour"}, {"settings", {{"label", "Probe"}}}}}}}});
}

// nlohmann reads a list of pairs that start with a string as an object, so this yields two keys,
// the settings ProcedureModule reads.
nlohmann::json Procedures(Strings names, const std::string& entrance) {
    return {{"availableProcedureTypeNames", names}, {"entranceProcedureTypeName", entrance}};
}

class ProcedureModuleTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        VovavAzuravLog::SetLogHelper(std::make_unique<DefaultLogHelper>());
    }
    void TearDown() override {
        // The module components go before the implementations they call into, with one frame in
        // between while the player still exists. The scheduler holds static state, so it is reset
        // for the next test.
        ModuleSystem::Shutdown(ShutdownType::None);
        RunFrames(1);
        ModuleImpSystem::Shutdown();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
    }

    void Load(const nlohmann::json& procedureSettings) {
        // A fatal assertion leaves just this helper; the calling test goes on, already marked as
        // failed.
        ASSERT_NE(LoadScene(SceneJson(FrameworkScene(procedureSettings))), nullptr);
    }
    static Strings& Journal() { return test_support::ProbeBehaviour::Journal(); }
    // Position of the n-th (0-based) line `line` in the journal; the journal's size when absent.
    static size_t At(const std::string& line, int n = 0) {
        const Strings& j = Journal();
        for (size_t i = 0; i < j.size(); ++i) {
            // The && skips the decrement unless the line matches: with n = 1 the first match is
            // passed over and the second one returned.
            if (j[i] == line && n-- == 0) return i;
        }
        return j.size();
    }
};

TEST_F(ProcedureModuleTest, EntranceIsEnteredAtTheEndOfTheStartFrameAfterEveryOnInit) {
    Load(Procedures({"procedure_test.First", "procedure_test.Second"}, "procedure_test.Second"));
    ProcedureModule* module = GameModule::Procedure();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GameModule::Fsm(), ModuleSystem::GetModule<FsmModule>());

    RunFrames(1);
    // Must hold before the ordering checks: an absent line would give the journal's size and pass
    // as the later one.
    ASSERT_NE(At("Second.OnEnter"), Journal().size());
    EXPECT_LT(At("First.OnInit"), At("Second.OnInit"));
    EXPECT_LT(At("Second.OnInit"), At("Probe.Update"));
    // After every per-frame callback of the start frame, and within it.
    EXPECT_LT(At("Probe.OnGUI"), At("Second.OnEnter"));
    // No second Probe.Update yet, so the entrance happened within the first frame.
    EXPECT_EQ(At("Probe.Update", 1), Journal().size());
    EXPECT_EQ(At("First.OnEnter"), Journal().size());
    EXPECT_EQ(module->CurrentProcedure(), module->GetProcedure<Second>());
    // Entered after the frame's update pass, so no time has been added yet.
    EXPECT_EQ(module->CurrentProcedureTime(), 0.0f);

    // From then on the frame's update pass drives it with game time; a paused game freezes its time while
    // it still gets the real time.
    auto* second = module->GetProcedure<Second>();
    RunFrames(2);
    EXPECT_EQ(second->updates, 2);
    EXPECT_GT(module->CurrentProcedureTime(), 0.0f);
    const float before = module->CurrentProcedureTime();
    // Scale 0 makes the game elapse zero, yet OnUpdate still runs: updates goes from 2 to 4, and
    // adding zero leaves the time exactly equal.
    engine::Time::SetTimeScale(0);
    RunFrames(2);
    EXPECT_EQ(second->updates, 4);
    EXPECT_EQ(module->CurrentProcedureTime(), before);
    EXPECT_GT(second->lastRealElapse, 0.0f);
}

TEST_F(ProcedureModuleTest, RestartReplacesTheMachineAndEntersTheFirstProcedure) {
    Load(Procedures({"procedure_test.First", "procedure_test.Second"}, "procedure_test.Second"));
    RunFrames(1);
    ProcedureModule* module = GameModule::Procedure();
    Journal().clear();

    std::vector<std::unique_ptr<ProcedureBase>> replacement;
    replacement.push_back(std::make_unique<First>());
    EXPECT_TRUE(module->RestartProcedure(std::move(replacement)));
    // No frame runs in between: the old machine is left and destroyed, and the new one initialized
    // and entered, inside the call. The first element of the list is the entrance, whatever the
    // scene configured.
    EXPECT_EQ(Journal(), (Strings{"Second.OnLeave(true)", "First.OnDestroy", "Second.OnDestroy", "First.OnInit",
                                  "First.OnEnter"}));
    EXPECT_EQ(module->CurrentProcedure(), module->GetProcedure<First>());
    EXPECT_FALSE(module->HasProcedure<Second>());

    try {
        module->RestartProcedure({});
        ADD_FAILURE() << "an empty list must raise";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "RestartProcedure Failed procedures is invalid.");
    }
    // Removes the machine behind the module's back. A restart then reports false instead of
    // raising, unlike the empty list above.
    ModuleImpSystem::GetModule<IFsmManager>()->DestroyFsm<IProcedureManager>();
    std::vector<std::unique_ptr<ProcedureBase>> again;
    again.push_back(std::make_unique<First>());
    EXPECT_FALSE(module->RestartProcedure(std::move(again))) << "no machine to restart";
}

// what names the test, names and entrance become the module settings, and error is the expected
// log text without colour tags.
struct FailureCase {
    const char* what;
    Strings names;
    std::string entrance;
    std::string error;
};

class ProcedureModuleFailureTest : public ProcedureModuleTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProcedureModuleFailureTest, IsLoggedAndStartUpStopsWithoutAMachine) {
    const FailureCase& c = GetParam();
    Load(Procedures(c.names, c.entrance));
    RunFrames(2);
    EXPECT_TRUE(Logged(engine::LogType::Error, "<color=red>" + c.error + "</color>")) << c.error;
    // rfind with position 0 is a prefix test, so the probe's own lines are allowed.
    EXPECT_EQ(Journal().end(), std::find_if(Journal().begin(), Journal().end(),
                                            [](const std::string& line) {
                                                return line.rfind("First.", 0) == 0 || line.rfind("Second.", 0) == 0;
                                            }))
        << "no procedure hook may run";
    EXPECT_FALSE(ModuleImpSystem::GetModule<IFsmManager>()->HasFsm<IProcedureManager>());
    try {
        GameModule::Procedure()->CurrentProcedure();
        ADD_FAILURE() << "CurrentProcedure must raise";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "You must initialize procedure first.");
    }
}

// The first case lists a valid First ahead of the missing type, so nothing may be initialized
// until the whole list is resolved. Second is registered but left out of its list, ProcedureBase
// is found but cannot be created, and NotAProcedure can be created but has the wrong base.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcedureModuleFailureTest,
    ::testing::Values(FailureCase{"unknown type",
                                  {"procedure_test.First", "procedure_test.Missing"},
                                  "procedure_test.First",
                                  "Can not find procedure type 'procedure_test.Missing'."},
                      FailureCase{"entrance not listed",
                                  {"procedure_test.First"},
                                  "procedure_test.Second",
                                  "Entrance procedure is invalid."},
                      FailureCase{"no entrance", {"procedure_test.First"}, "", "Entrance procedure is invalid."},
                      FailureCase{"abstract type",
                                  {"VovavAzurav.ProcedureBase"},
                                  "VovavAzurav.ProcedureBase",
                                  "Can not create procedure instance 'VovavAzurav.ProcedureBase'."},
                      FailureCase{"not a procedure",
                                  {"procedure_test.NotAProcedure"},
                                  "procedure_test.NotAProcedure",
                                  "Procedure type 'procedure_test.NotAProcedure' is invalid."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        // gtest accepts letters, digits and underscores in a parameter name, so "unknown type"
        // becomes unknown_type.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
