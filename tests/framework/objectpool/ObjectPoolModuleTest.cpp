/*
 * Runs the object pool component inside a loaded scene and checks that it forwards to the pool
 * manager service, reacts to low memory, releases on real time and frees its pools with the module
 * system. SetUp points the pool clock at the engine's real time and loads a scene holding the root
 * and pool modules; the tests then run player frames or raise engine events. Payload counters show
 * which objects were freed and by which kind of release.
 */
#include "framework/objectpool/ObjectPoolModule.h"

#include <gtest/gtest.h>

#include <deque>

#include <chrono>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/FrameworkSeams.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "tests/framework/module/FrameworkTestScene.h"
#include "tests/framework/objectpool/ObjectPoolTestSupport.h"

namespace {

using namespace VovavAzurav;
using engine::LogType;
using framework_test::InfoLine;
using objectpool_test::Journal;
using objectpool_test::Payload;
using objectpool_test::TestObject;

// The JSON library reads a brace list made up of pairs that start with a string as an object, and
// other lists as arrays. The brace depth therefore sets the shape: one object in "objects", with
// an array of two components.
nlohmann::json PoolScene() {
    return {{"objects",
             {{{"name", "Framework"},
               {"components", {{{"type", "VovavAzurav.RootModule"}}, {{"type", "VovavAzurav.ObjectPoolModule"}}}}}}}};
}

// Pool ages follow the engine's hand-set real time.
ObjectPoolClock::TimePoint EngineRealtime() {
    // Engine time 0 becomes 1000 hours past the clock's epoch, so an early time minus an ordinary
    // expire time stays above the epoch. For example, 0.5 s maps to 3,600,000.5 s.
    return ObjectPoolClock::TimePoint(std::chrono::hours(1000)) +
           std::chrono::duration_cast<ObjectPoolClock::TimePoint::duration>(
               std::chrono::duration<double>(engine::Time::realtimeSinceStartup()));
}

class ObjectPoolModuleTest : public framework_test::FrameworkTestScene {
protected:
    // Targets live as long as the fixture: pools still hold them when TearDown shuts them down.
    Payload& P(const char* label) { return payloads.emplace_back(Payload{label}); }
    std::deque<Payload> payloads;
    void SetUp() override {
        FrameworkTestScene::SetUp();
        Journal::Reset();
        // Set before the scene loads, so the modules wake with the engine-driven clock already in
        // place.
        ObjectPoolClock::SetSource(&EngineRealtime);
        LoadScene(PoolScene());
        module = ModuleSystem::GetModule<ObjectPoolModule>();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may use
        // module without a null check.
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        // The base class goes first, while the clock source is still set; the record count below
        // is meaningful only after the pools have been freed.
        FrameworkTestScene::TearDown();
        ObjectPoolClock::SetSource(nullptr);
        Journal::Reset();
        EXPECT_EQ(objectpool_test::RecordsInUse<TestObject>(), 0);
        MemoryPool::ClearAll();
    }
    TestObject* Add(IObjectPool<TestObject>* pool, const std::string& name, Payload& payload, bool spawned) {
        TestObject* obj = TestObject::Make(name, &payload);
        pool->Register(obj, spawned);
        return obj;
    }

    // Not owned: the component belongs to the scene, and the pointer must not be used after the
    // module system has shut down.
    ObjectPoolModule* module = nullptr;
};

TEST_F(ObjectPoolModuleTest, WakesWithTheServiceAndForwardsToIt) {
    EXPECT_EQ(GameModule::ObjectPool(), module);
    EXPECT_EQ(module->Manager(), ModuleImpSystem::GetModule<IObjectPoolManager>());
    module->CreateSingleSpawnObjectPool<TestObject>("zero");
    // The int -1 in third place selects the priority form, which puts "minus" at the front of the
    // sorted list although it was created second.
    module->CreateMultiSpawnObjectPool<TestObject>("minus", ObjectPoolModule::DefaultCapacity, -1);
    EXPECT_EQ(module->Count(), 2);
    EXPECT_EQ(module->GetAllObjectPools(true).front()->Name(), "minus");
    EXPECT_EQ(module->Manager()->GetObjectPool<TestObject>("zero"), module->GetObjectPool<TestObject>("zero"));
    module->Release();
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("Object pool release...")));
    EXPECT_TRUE(module->DestroyObjectPool<TestObject>("zero"));
}

TEST_F(ObjectPoolModuleTest, LowMemoryReleasesWhatNoPoolUses) {
    auto* pool = module->CreateMultiSpawnObjectPool<TestObject>("assets");
    Payload& idle = P("idle");
    Payload& held = P("held");
    Add(pool, "idle", idle, false);
    Add(pool, "held", held, true);
    // The pool has the default expire time and no time passes, so "idle" goes because nobody uses
    // it and not because of its age. "held" was registered as in use and stays.
    engine::Application::RaiseLowMemory();
    EXPECT_TRUE(Logged(LogType::Log, InfoLine("Object pool release all unused...")));
    EXPECT_EQ(idle.releases, 1);
    EXPECT_EQ(held.releases, 0);
    EXPECT_EQ(pool->Count(), 1);
}

TEST_F(ObjectPoolModuleTest, AutoReleaseRunsOnRealTimeEvenWhenTheGameIsPaused) {
    // The expire time of 1 second is also the auto-release interval, and a capacity of 16 rules
    // out trimming as the cause of the release.
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("timed", 16, 1.0f);
    Payload& idle = P("idle");
    Add(pool, "idle", idle, false);
    engine::Time::SetTimeScale(0);
    engine::Player::Instance().RunFrames(50); // 0.83 s of real time
    EXPECT_EQ(idle.releases, 0);
    // Brings the total to 70 frames, about 1.17 s, which is past the 1 second limit even though
    // the time scale is 0.
    engine::Player::Instance().RunFrames(20);
    EXPECT_EQ(idle.releases, 1);
    EXPECT_EQ(pool->Count(), 0);
}

TEST_F(ObjectPoolModuleTest, ModuleSystemShutdownFreesThePools) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>();
    Payload& held = P("held");
    Add(pool, "held", held, true);
    ModuleSystem::Shutdown(ShutdownType::None);
    // The result is checked after one more frame, so the test does not demand that the pools be
    // gone when Shutdown returns.
    engine::Player::Instance().RunFrames(1);
    EXPECT_EQ(held.shutdownReleases, 1);
    // The low-memory step finds no component any more and does nothing.
    FrameworkSeams::Run(FrameworkSeams::releaseUnusedObjectPools);
}

} // namespace
