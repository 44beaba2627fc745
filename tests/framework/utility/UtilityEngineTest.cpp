#include "framework/utility/UtilityEngine.h"

#include <gtest/gtest.h>

#include "engine/app/Clock.h"
#include "framework/module/GameModule.h"
#include "framework/module/RootModule.h"
#include "packages/tasks/Tasks.h"
#include "tests/framework/module/FrameworkTestScene.h"
#include "tests/support/ProbeBehaviour.h"

namespace {

using namespace VovavAzurav;
using Relay = Utility::Engine;

nlohmann::json RootScene() {
    return {
        {"objects",
         {{{"name", "Framework"},
           {"components", {{{"type", "VovavAzurav.RootModule"}}}},
           {"children", {{{"name", "GM"}, {"components", {{{"type", "VovavAzurav.GameModule"}}}}}}}},
          {{"name", "Probe"},
           {"components", {{{"type", "test_support.ProbeBehaviour"}, {"settings", {{"frameCallbacks", false}}}}}}}}}};
}

class UtilityEngineTest : public framework_test::FrameworkTestScene {
protected:
    void SetUp() override {
        FrameworkTestScene::SetUp();
        LoadScene(RootScene());
    }
    void TearDown() override {
        FrameworkTestScene::TearDown();
        tasks::Scheduler::Reset();
    }
    void Frames(int n) { engine::Player::Instance().RunFrames(n); }
    test_support::ProbeBehaviour* Probe() {
        return engine::GameObject::Find("Probe")->GetComponent<test_support::ProbeBehaviour>();
    }
};

TEST_F(UtilityEngineTest, RelayLivesUnderTheRootAndShutdownReplacesIt) {
    Relay::StopAllRoutines(); // no relay yet: makes none
    EXPECT_EQ(Relay::Entity(), nullptr);

    int destroyed = 0;
    Relay::AddDestroyListener([&] { ++destroyed; });
    engine::GameObject* first = Relay::Entity();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "[Engine.Utility]");
    EXPECT_EQ(first->transform()->parent(), GameModule::Base()->transform());
    EXPECT_EQ(Relay::Behaviour()->DestroyEvent.Count(), 1u);
    engine::Ref<engine::GameObject> old(first);
    const int oldId = first->GetInstanceID();

    Relay::Shutdown();
    EXPECT_EQ(Relay::Entity(), nullptr);
    Frames(1);
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(destroyed, 0); // lists are emptied before the object dies

    Relay::AddDestroyListener([&] { ++destroyed; });
    ASSERT_NE(Relay::Entity(), nullptr);
    EXPECT_NE(Relay::Entity()->GetInstanceID(), oldId);
    EXPECT_EQ(Relay::Entity()->transform()->parent(), GameModule::Base()->transform());
    // Destroyed by other means (with its parent), the destroy listeners run and the next call makes a new one.
    engine::Object::Destroy(Relay::Entity());
    Frames(1);
    EXPECT_EQ(destroyed, 1);
    Relay::AddOnDrawGizmosListener([] {});
    EXPECT_NE(Relay::Entity(), nullptr);
}

TEST_F(UtilityEngineTest, DeferredAdditionJoinsFromTheNextFrame) {
    int calls = 0;
    int addedInFrame = -1;
    int firstCallFrame = -1;
    Probe()->frameCallbacks = true;
    Probe()->actions["Update"] = [&](test_support::ProbeBehaviour& probe) {
        addedInFrame = engine::Time::frameCount();
        Relay::AddUpdateListener([&] {
            if (firstCallFrame < 0) firstCallFrame = engine::Time::frameCount();
            ++calls;
        });
        probe.actions.erase("Update");
    };
    Frames(1);
    EXPECT_EQ(calls, 0);
    Frames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(firstCallFrame, addedInFrame + 1);
}

TEST_F(UtilityEngineTest, EachAdditionIsOneCallAndRemovalTakesOnlyItsOwn) {
    int calls = 0;
    auto fun = [&] { ++calls; };
    const ListenerId a = Relay::AddUpdateListener(fun);
    const ListenerId b = Relay::AddUpdateListener(fun);
    EXPECT_NE(a, b);
    Frames(1);
    calls = 0;
    Frames(1);
    EXPECT_EQ(calls, 2);
    Relay::RemoveUpdateListener(a);
    Relay::RemoveUpdateListener(a);      // already gone
    Relay::RemoveUpdateListener(999999); // never added
    calls = 0;
    Frames(2);
    EXPECT_EQ(calls, 2);
    Relay::RemoveUpdateListener(b);
    calls = 0;
    Frames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(UtilityEngineTest, RemovalBeforeTheDeferredAdditionCancelsIt) {
    // An owner that subscribes and unsubscribes within one frame (say, destroyed at once) must stay off.
    int calls = 0;
    const ListenerId update = Relay::AddUpdateListener([&] { ++calls; });
    const ListenerId late = Relay::AddLateUpdateListener([&] { ++calls; });
    const ListenerId fixed = Relay::AddFixedUpdateListener([&] { ++calls; });
    EXPECT_EQ(Relay::PendingAdditionCount(), 3u);
    Relay::RemoveUpdateListener(update);
    Relay::RemoveLateUpdateListener(late);
    Relay::RemoveFixedUpdateListener(fixed);
    EXPECT_EQ(Relay::PendingAdditionCount(), 0u);
    Frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Relay::Behaviour()->UpdateEvent.Count(), 0u);
}

TEST_F(UtilityEngineTest, ShutdownDropsPendingAdditions) {
    int calls = 0;
    Relay::AddUpdateListener([&] { ++calls; });
    Relay::Shutdown();
    EXPECT_EQ(Relay::PendingAdditionCount(), 0u);
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Relay::Entity(), nullptr); // the dropped addition made no new relay
}

TEST_F(UtilityEngineTest, ModuleShutdownReleasesTheRelay) {
    int calls = 0;
    Relay::AddUpdateListener([&] { ++calls; });
    Frames(2);
    ASSERT_GT(calls, 0);
    engine::Ref<engine::GameObject> relay(Relay::Entity());
    ModuleSystem::Shutdown(ShutdownType::None);
    EXPECT_EQ(Relay::Entity(), nullptr);
    calls = 0;
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(relay, nullptr);
}

TEST_F(UtilityEngineTest, ChangesDuringARunShowFromTheNextRun) {
    MainBehaviour* relay = nullptr;
    std::vector<std::string> order;
    Relay::AddDestroyListener([] {});
    relay = Relay::Behaviour();
    ListenerId second = 0;
    relay->AddUpdateListener([&] {
        order.push_back("first");
        relay->RemoveUpdateListener(second);
        relay->AddUpdateListener([&] { order.push_back("added"); });
    });
    second = relay->AddUpdateListener([&] { order.push_back("second"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UtilityEngineTest, AFailingCallbackEndsThatRunAndIsLogged) {
    Relay::AddDestroyListener([] {});
    MainBehaviour* relay = Relay::Behaviour();
    int after = 0;
    relay->AddLateUpdateListener([] { throw std::runtime_error("listener broke"); });
    relay->AddLateUpdateListener([&] { ++after; });
    Frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(LoggedContaining(engine::LogType::Exception, "listener broke"));
}

TEST_F(UtilityEngineTest, PhysicsLateAndPauseListenersGetTheirCallbacks) {
    engine::Time::SetFixedDeltaTime(1.0f / 60);
    int fixed = 0, late = 0;
    std::vector<bool> pauses;
    Relay::AddFixedUpdateListener([&] { ++fixed; });
    Relay::AddLateUpdateListener([&] { ++late; });
    Relay::AddOnApplicationPauseListener([&](bool paused) { pauses.push_back(paused); });
    Frames(4);
    EXPECT_GE(fixed, 3);
    EXPECT_EQ(late, 4); // joins at the first update stage, before that frame's late pass
    engine::Player::Instance().SetPaused(true);
    engine::Player::Instance().SetPaused(false);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

tasks::Task<> CountFrames(int* counter) {
    for (;;) {
        co_await tasks::NextFrame();
        ++*counter;
    }
}

TEST_F(UtilityEngineTest, RoutinesRunOnTheRelay) {
    EXPECT_FALSE(Relay::StartRoutine(tasks::Task<>()).IsRunning());
    EXPECT_FALSE(Relay::StartRoutine("").IsRunning());
    EXPECT_EQ(Relay::Entity(), nullptr);

    int counter = 0;
    tasks::Routine routine = Relay::StartRoutine(CountFrames(&counter));
    EXPECT_TRUE(routine.IsRunning());
    Frames(3);
    EXPECT_EQ(counter, 3);
    Relay::StopRoutine(routine);
    Frames(2);
    EXPECT_EQ(counter, 3);

    Relay::StartRoutine(CountFrames(&counter));
    Relay::StopAllRoutines();
    Frames(2);
    EXPECT_EQ(counter, 3);

    EXPECT_FALSE(Relay::StartRoutine("Tick").IsRunning());
    EXPECT_TRUE(LoggedContaining(engine::LogType::Warning, "MainBehaviour has no routine named 'Tick'."));
}

TEST_F(UtilityEngineTest, MakingTheRelayNeedsTheRoot) {
    ModuleSystem::Shutdown(ShutdownType::None);
    Frames(1);
    EXPECT_ANY_THROW(Relay::AddDestroyListener([] {}));
    EXPECT_EQ(Relay::Entity(), nullptr);
}

} // namespace
