/*
 * Drives the timer module through a real scene, counting callback firings in two counters. The
 * fixture loads a framework object holding the root and timer components, fetches the module, and
 * lets the tests advance time by running player frames. One counter belongs to game-time timers
 * and the other to unscaled ones, so changing the time scale separates them. The last test
 * bypasses the module and uses a component that never woke.
 */
#include "framework/timer/TimerModule.h"

#include <gtest/gtest.h>

#include "engine/app/Clock.h"
#include "engine/core/GameObject.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "tests/framework/module/FrameworkTestScene.h"

namespace {

using namespace VovavAzurav;

nlohmann::json TimerScene() {
    return {{"objects",
             {{{"name", "Framework"},
               {"components", {{{"type", "VovavAzurav.RootModule"}}, {{"type", "VovavAzurav.TimerModule"}}}}}}}};
}

class TimerModuleTest : public framework_test::FrameworkTestScene {
protected:
    void SetUp() override {
        FrameworkTestScene::SetUp();
        LoadScene(TimerScene());
        module = GameModule::Timer();
    }
    void Frames(int n) { engine::Player::Instance().RunFrames(n); }

    TimerModule* module = nullptr;
    int game = 0, real = 0;
};

TEST_F(TimerModuleTest, FramesDriveScaledAndUnscaledTimers) {
    ASSERT_NE(module, nullptr);
    const int gameId = module->AddTimer([&](const std::vector<std::any>&) { ++game; }, 0.5f, true);
    module->AddTimer([&](const std::vector<std::any>&) { ++real; }, 0.5f, true, true);
    Frames(30); // 0.5 s at 1/60 s a frame
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);

    // Time scale 0 stops the game-time timers only.
    engine::Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 3);
    EXPECT_TRUE(module->IsRunning(gameId));

    engine::Time::SetTimeScale(1);
    module->Stop(gameId);
    Frames(60);
    EXPECT_EQ(game, 1);
    module->Resume(gameId);
    // The timer was stopped partway through its cycle. Restarting it makes the next 30 frames, 0.5
    // s, give exactly one firing.
    module->Restart(gameId);
    Frames(30);
    EXPECT_EQ(game, 2);
    module->ResetTimer(gameId, 0.25f, false, false);
    Frames(16); // fifteen steps of 1/60 s may fall a hair short of 0.25 s in float
    EXPECT_EQ(game, 3);
    EXPECT_FALSE(module->IsRunning(gameId));
    // The unscaled timer ran through all of this: 1 firing, then 2 while game time stood still, 2
    // while the other timer was stopped, and 1 in the next 30 frames. The last 16 frames add only
    // about 0.27 s, short of another 0.5 s period.
    EXPECT_EQ(real, 6);
    module->RemoveAllTimer();
    Frames(60);
    EXPECT_EQ(real, 6);
}

TEST_F(TimerModuleTest, ALongFrameCatchesUp) {
    module->AddTimer([&](const std::vector<std::any>&) { ++real; }, 0.1f, true, true);
    const int removed = module->AddTimer([&](const std::vector<std::any>&) { ++game; }, 0.1f, true, true);
    module->RemoveTimer(removed);
    // One frame of 0.35 s holds three whole 0.1 s periods, so the looping timer must fire three
    // times within that single frame.
    engine::Player::Instance().clock().SetNextFrameSeconds(0.35f);
    Frames(1);
    EXPECT_EQ(real, 3);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(module->GetLeftTime(removed), 0.0f);
}

TEST_F(TimerModuleTest, WithoutAManagerEveryOperationRaises) {
    // A component on an inactive object never wakes, so it has no manager.
    auto* go = engine::GameObject::Create("idle");
    go->SetActive(false);
    auto* idle = go->AddComponent<TimerModule>();
    try {
        idle->AddTimer(nullptr, 1);
        ADD_FAILURE() << "no error";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "TimerMgr is invalid.");
    }
    EXPECT_THROW(idle->GetLeftTime(1), VovavAzuravException);
    EXPECT_ANY_THROW(idle->RemoveTimer(1)); // fatal first, which raises itself
}

} // namespace
