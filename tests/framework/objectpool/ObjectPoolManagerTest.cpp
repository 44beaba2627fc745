/*
 * Exercises ObjectPoolManager as the registry of typed pools: its many creation forms, misuse
 * errors, lookup by type and name, release passes in priority order, changes made to the registry
 * from inside a pass, and shutdown. The tests move time by hand: ManualPoolClock decides how old
 * objects are, and calls to Update run the timed passes. Freed objects report back through Payload
 * counters, which keep ordinary releases apart from shutdown releases, and through Journal, which
 * records the order. TearDown shuts the manager down before it counts wrappers still taken from
 * MemoryPool, because pooled objects would otherwise count as in use.
 */
#include "framework/objectpool/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <deque>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/console/Debug.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/ModuleImpSystem.h"
#include "tests/framework/objectpool/ObjectPoolTestSupport.h"

namespace {

using namespace VovavAzurav;
using objectpool_test::Journal;
using objectpool_test::ManualPoolClock;
using objectpool_test::OtherObject;
using objectpool_test::Payload;
using objectpool_test::TestObject;

// A float, while NoLimit is an int. The creation overloads tell an expire time from a capacity or
// a priority by argument type, so the types of these constants matter as much as their values.
constexpr float Never = ObjectPoolManager::DefaultExpireTime;
constexpr int NoLimit = ObjectPoolManager::DefaultCapacity;

// A type that is registered but is no object wrapper.
class NotAnObject : public engine::Reflected {
    ENGINE_TYPE(NotAnObject)
};

// A wrapper type whose pool is never registered for the by-type forms.
class UnregisteredObject : public TestObject {
    ENGINE_TYPE(UnregisteredObject)
};

} // namespace

// The unnamed namespace is closed around these macros and reopened below; its names stay visible
// in this file. The strings given here are what the error texts quote. UnregisteredObject names
// TestObject as its base, so it passes as a wrapper and fails later, when a pool type is looked up
// for it.
ENGINE_REGISTER_TYPE(NotAnObject, "VovavAzurav.Tests.NotAnObject", engine::Reflected)
ENGINE_REGISTER_TYPE(UnregisteredObject, "VovavAzurav.Tests.UnregisteredObject", objectpool_test::TestObject)

namespace {

class ObjectPoolManagerTest : public ::testing::Test {
protected:
    // Targets live as long as the fixture: pools still hold them when TearDown shuts them down.
    Payload& P(const char* label) { return payloads.emplace_back(Payload{label}); }
    // A deque, because emplace_back at its end leaves references to earlier elements valid. P()
    // hands out such references, and a vector could move the payloads when it grows.
    std::deque<Payload> payloads;
    void TearDown() override {
        manager.Shutdown();
        EXPECT_EQ(objectpool_test::RecordsInUse<TestObject>(), 0);
        MemoryPool::ClearAll();
    }
    TestObject* Add(IObjectPool<TestObject>* pool, const std::string& name, Payload& payload) {
        TestObject* obj = TestObject::Make(name, &payload);
        pool->Register(obj, false);
        return obj;
    }

    // Declared before the manager, so the clock scope is set up first and outlives it.
    objectpool_test::PoolClockScope clock;
    ObjectPoolManager manager;
};

TEST_F(ObjectPoolManagerTest, CreationFormsFillWhatTheyDoNotTakeFromTheDefaults) {
    struct Case {
        const char* form;
        std::function<ObjectPoolBase*()> create;
        std::string name;
        bool multi;
        float interval;
        int capacity;
        float expire;
        int priority;
    };
    auto& m = manager;
    // The template forms return the typed interface, the by-type forms an ObjectPoolBase. The
    // cross-cast brings both to one type for the table and gives null if the pool does not derive
    // from both, which the ASSERT in the loop catches.
    auto typed = [](IObjectPool<TestObject>* pool) { return dynamic_cast<ObjectPoolBase*>(pool); };
    const engine::Type* other = &OtherObject::StaticType();
    // Literal types pick the overload: 7 is a capacity, 3.0f an expire time. Where no interval is
    // passed, it takes the value of the expire time, so (7, 3.0f) gives interval 3, capacity 7,
    // expire 3, priority 0. The last row passes 2.0f and 40.0f to show that the two can differ.
    const Case cases[] = {
        {"()", [&] { return typed(m.CreateSingleSpawnObjectPool<TestObject>()); }, "", false, Never, NoLimit, Never, 0},
        {"(name)", [&] { return typed(m.CreateMultiSpawnObjectPool<TestObject>("n2")); }, "n2", true, Never, NoLimit,
         Never, 0},
        {"(capacity)", [&] { return typed(m.CreateSingleSpawnObjectPool<TestObject>(7)); }, "", false, Never, 7, Never,
         0},
        {"(name, capacity)", [&] { return typed(m.CreateSingleSpawnObjectPool<TestObject>("n5", 7)); }, "n5", false,
         Never, 7, Never, 0},
        {"(capacity, expireTime)", [&] { return typed(m.CreateSingleSpawnObjectPool<TestObject>(7, 3.0f)); }, "", false,
         3, 7, 3, 0},
        {"(expireTime)", [&] { return m.CreateSingleSpawnObjectPool(other, 30.0f); }, "", false, 30, NoLimit, 30, 0},
        {"(capacity, priority)", [&] { return m.CreateMultiSpawnObjectPool(other, 4, -2); }, "", true, Never, 4, Never,
         -2},
        {"(expireTime, priority)", [&] { return typed(m.CreateSingleSpawnObjectPool<TestObject>(12.0f, 3)); }, "",
         false, 12, NoLimit, 12, 3},
        {"(name, capacity, expireTime)",
         [&] { return typed(m.CreateMultiSpawnObjectPool<TestObject>("n10", 5, 9.0f)); }, "n10", true, 9, 5, 9, 0},
        {"(name, capacity, priority)", [&] { return typed(m.CreateSingleSpawnObjectPool<TestObject>("n11", 5, 8)); },
         "n11", false, Never, 5, Never, 8},
        {"(name, interval, capacity, expireTime, priority)",
         [&] { return m.CreateSingleSpawnObjectPool(other, "n15", 2.0f, 6, 40.0f, 1); }, "n15", false, 2, 6, 40, 1},
    };
    for (const Case& c : cases) {
        ObjectPoolBase* pool = c.create();
        ASSERT_NE(pool, nullptr) << c.form;
        EXPECT_EQ(pool->Name(), c.name) << c.form;
        EXPECT_EQ(pool->AllowMultiSpawn(), c.multi) << c.form;
        EXPECT_FLOAT_EQ(pool->AutoReleaseInterval(), c.interval) << c.form;
        EXPECT_EQ(pool->Capacity(), c.capacity) << c.form;
        EXPECT_FLOAT_EQ(pool->ExpireTime(), c.expire) << c.form;
        EXPECT_EQ(pool->Priority(), c.priority) << c.form;
        if (c.name == "n15") {
            // A pool made by type is the typed pool of that type.
            EXPECT_NE(manager.GetObjectPool<OtherObject>("n15"), nullptr);
            // The full name is the registered type name, a dot and the pool name.
            EXPECT_EQ(pool->FullName(), "VovavAzurav.Tests.OtherObject.n15");
        }
        // Several rows create a pool of the same type with the empty name, so each pool has to go
        // before the next row runs, or that creation would raise "Already exist object pool".
        EXPECT_TRUE(manager.DestroyObjectPool(pool)) << c.form;
    }
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(ObjectPoolManagerTest, MisuseRaisesWithTheFixedTexts) {
    manager.CreateSingleSpawnObjectPool<TestObject>("taken");
    std::vector<ObjectPoolBase*> results;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    // The casts on null arguments choose between overloads that take a type, a pool base or a
    // typed pool. A type can fail in three ways with three texts: it is null, it is not a wrapper,
    // or it is a wrapper without a registered pool.
    const Case cases[] = {
        {"null type", [&] { manager.CreateSingleSpawnObjectPool(nullptr); }, "Object type is invalid."},
        {"null type lookup", [&] { manager.HasObjectPool(static_cast<const engine::Type*>(nullptr)); },
         "Object type is invalid."},
        {"not a wrapper", [&] { manager.GetObjectPool(&NotAnObject::StaticType()); },
         "Object type 'VovavAzurav.Tests.NotAnObject' is invalid."},
        {"not a wrapper destroy", [&] { manager.DestroyObjectPool(&NotAnObject::StaticType(), "x"); },
         "Object type 'VovavAzurav.Tests.NotAnObject' is invalid."},
        {"taken", [&] { manager.CreateMultiSpawnObjectPool<TestObject>("taken"); },
         "Already exist object pool 'VovavAzurav.Tests.TestObject.taken'."},
        {"taken by type", [&] { manager.CreateSingleSpawnObjectPool(&TestObject::StaticType(), "taken"); },
         "Already exist object pool 'VovavAzurav.Tests.TestObject.taken'."},
        {"no pool for type", [&] { manager.CreateSingleSpawnObjectPool(&UnregisteredObject::StaticType()); },
         "Object type 'VovavAzurav.Tests.UnregisteredObject' has no registered object pool."},
        {"null condition", [&] { manager.GetObjectPools(IObjectPoolManager::Condition(), results); },
         "Condition is invalid."},
        {"null condition has", [&] { manager.HasObjectPool(IObjectPoolManager::Condition()); },
         "Condition is invalid."},
        {"null pool", [&] { manager.DestroyObjectPool(static_cast<ObjectPoolBase*>(nullptr)); },
         "Object pool is invalid."},
        {"null typed pool", [&] { manager.DestroyObjectPool(static_cast<IObjectPool<TestObject>*>(nullptr)); },
         "Object pool is invalid."},
        {"negative capacity", [&] { manager.CreateSingleSpawnObjectPool<TestObject>("neg", -1); },
         "Capacity is invalid."},
        {"negative expire", [&] { manager.CreateSingleSpawnObjectPool<TestObject>("neg", -1.0f); },
         "ExpireTime is invalid."},
    };
    // Only VovavAzuravException is caught; googletest reports another exception type as a failure
    // of the whole test.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const VovavAzuravException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // Just "taken" is left, so the refused creations, including both named "neg", leave no
    // half-made pool in the registry.
    EXPECT_EQ(manager.Count(), 1);
}

TEST_F(ObjectPoolManagerTest, LookupsAndListsFollowTheKeyAndThePriority) {
    auto* zero = manager.CreateSingleSpawnObjectPool<TestObject>("zero");
    auto* minus = manager.CreateSingleSpawnObjectPool<TestObject>("minus", NoLimit, -1);
    manager.CreateSingleSpawnObjectPool<OtherObject>();
    EXPECT_TRUE(manager.HasObjectPool<TestObject>("zero"));
    // The key is type plus name. An unnamed pool exists for OtherObject, and that must not satisfy
    // a lookup for TestObject; likewise "minus" below belongs to TestObject alone.
    EXPECT_FALSE(manager.HasObjectPool<TestObject>());
    EXPECT_TRUE(manager.HasObjectPool<OtherObject>());
    EXPECT_EQ(manager.GetObjectPool<TestObject>("minus"), minus);
    EXPECT_EQ(manager.GetObjectPool<OtherObject>("minus"), nullptr);

    // Sorting is ascending, so priority -1 comes ahead of the two pools with 0. Without the flag,
    // "zero" is first, as it was created first.
    const auto sorted = manager.GetAllObjectPools(true);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->Name(), "minus");
    const auto inOrder = manager.GetAllObjectPools();
    EXPECT_EQ(inOrder[0]->Name(), "zero");
    // Matches "zero" and the unnamed OtherObject pool, which both took the default priority 0.
    EXPECT_EQ(manager.GetObjectPools([](ObjectPoolBase* p) { return p->Priority() == 0; }).size(), 2u);
    EXPECT_EQ(manager.GetObjectPool([](ObjectPoolBase* p) { return p->Name() == "minus"; }),
              dynamic_cast<ObjectPoolBase*>(minus));

    EXPECT_TRUE(manager.DestroyObjectPool(zero));
    EXPECT_FALSE(manager.DestroyObjectPool<TestObject>("zero"));
    EXPECT_EQ(manager.Count(), 2);
}

TEST_F(ObjectPoolManagerTest, ReleasePassesGoByAscendingPoolPriority) {
    // The pool with the larger priority is created first on purpose: a pass in creation order
    // would give "h", "l" and fail the test.
    auto* high = manager.CreateSingleSpawnObjectPool<TestObject>("high", NoLimit, 5);
    auto* low = manager.CreateSingleSpawnObjectPool<TestObject>("low", NoLimit, -5);
    Payload& h = P("h");
    Payload& l = P("l");
    Payload& h2 = P("h2");
    Payload& l2 = P("l2");
    Add(high, "h", h);
    Add(low, "l", l);
    manager.ReleaseAllUnused();
    EXPECT_EQ(objectpool_test::ReleasedNames(), (std::vector<std::string>{"l", "h"}));

    // Emptied so that the second comparison sees the names from Release() alone.
    Journal::releases.clear();
    Add(high, "h2", h2);
    Add(low, "l2", l2);
    // Release() is bound by age, unlike ReleaseAllUnused() above, which took objects of age zero.
    // With a limit of 1 second and the clock moved by 2, both objects are expired.
    high->SetExpireTime(1);
    low->SetExpireTime(1);
    ManualPoolClock::Advance(2);
    manager.Release();
    EXPECT_EQ(objectpool_test::ReleasedNames(), (std::vector<std::string>{"l2", "h2"}));
}

TEST_F(ObjectPoolManagerTest, HooksMayDestroyAndCreatePoolsDuringAPass) {
    auto* first = manager.CreateSingleSpawnObjectPool<TestObject>("first", NoLimit, 1.0f);
    auto* second = manager.CreateSingleSpawnObjectPool<TestObject>("second", NoLimit, 1.0f);
    Payload& a = P("a");
    Payload& b = P("b");
    Add(first, "a", a);
    Add(second, "b", b);
    Journal::onRelease = [&](const std::string& name) {
        // Destroying "second" frees "b", which calls this hook again while it is still running.
        // The guard ends that inner call; without it the body would run a second time.
        if (name != "a") return;
        manager.DestroyObjectPool<TestObject>("first");  // the pool that is releasing
        manager.DestroyObjectPool<TestObject>("second"); // one the pass has not reached
        manager.CreateSingleSpawnObjectPool<TestObject>("third");
    };
    ManualPoolClock::Advance(2);
    manager.Update(1, 1);
    // "a" went through the ordinary release that the pass had begun, while "b" was freed by the
    // destruction of its pool. The pass must then skip "second", or "b" would be released twice.
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.shutdownReleases, 1);
    EXPECT_EQ(b.releases, 0);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_TRUE(manager.HasObjectPool<TestObject>("third"));
    manager.Update(1, 1); // frees the retired pools
}

TEST_F(ObjectPoolManagerTest, ShutdownFreesEveryPoolsObjects) {
    auto* pool = manager.CreateMultiSpawnObjectPool<TestObject>();
    auto* other = manager.CreateSingleSpawnObjectPool<OtherObject>();
    Payload& a = P("a");
    Payload& b = P("b");
    Add(pool, "a", a);
    // Add() builds TestObject wrappers only, so this one is put together by hand: acquire,
    // initialize with name and target, set the payload, then register as already in use.
    auto* o = MemoryPool::Acquire<OtherObject>();
    o->Initialize("b", &b);
    o->payload = &b;
    other->Register(o, true);
    manager.Shutdown();
    EXPECT_EQ(a.shutdownReleases, 1);
    EXPECT_EQ(b.shutdownReleases, 1);
    EXPECT_EQ(manager.Count(), 0);
    // Checked here because TearDown counts TestObject records and not those of OtherObject.
    // TearDown also calls Shutdown again, on a manager that is already empty.
    EXPECT_EQ(objectpool_test::RecordsInUse<OtherObject>(), 0);
}

TEST_F(ObjectPoolManagerTest, IsTheHighestPriorityUpdatedImplementation) {
    // Goes through the module system instead of the fixture's manager, to show that asking for the
    // interface yields ObjectPoolManager.
    auto* service = ModuleImpSystem::GetModule<IObjectPoolManager>();
    ASSERT_NE(service, nullptr);
    auto* implementation = dynamic_cast<ObjectPoolManager*>(service);
    ASSERT_NE(implementation, nullptr);
    EXPECT_EQ(implementation->Priority(), 6);
    EXPECT_TRUE(ObjectPoolManager::StaticType().HasFlag(UpdateModuleAttribute));
    // Ends the service that the lookup above brought up, so that it does not stay alive into later
    // tests.
    ModuleImpSystem::Shutdown();
}

} // namespace
