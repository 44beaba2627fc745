/*
 * Covers the behaviour of a single pool: spawning and unspawning, release by capacity, age,
 * priority and custom filter, locking, duplicate targets, hooks that re-enter the pool, and error
 * texts. Pools are made through a manager, and objects enter them through Add(), which wraps a
 * Payload in a TestObject. Time moves only when a test advances ManualPoolClock, so idle times are
 * exact. Warnings are captured from the console sink. TearDown shuts the manager down and then
 * expects both wrappers and pool entries to be back in MemoryPool, which makes each test a leak
 * check as well.
 */
#include "framework/objectpool/ObjectPool.h"

#include <gtest/gtest.h>

#include <deque>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console/Debug.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/DefaultLogHelper.h"
#include "framework/log/VovavAzuravLog.h"
#include "framework/memory/MemoryPool.h"
#include "framework/objectpool/ObjectPoolFactory.h"
#include "framework/objectpool/ObjectPoolManager.h"
#include "tests/framework/objectpool/ObjectPoolTestSupport.h"

// The registered names are part of pool full names and so of the messages expected in these tests.
// OtherObject is also registered for creation by type, which the by-type rows of the manager tests
// depend on.
ENGINE_REGISTER_TYPE(objectpool_test::TestObject, "VovavAzurav.Tests.TestObject", VovavAzurav::ObjectBase)
ENGINE_REGISTER_TYPE(objectpool_test::OtherObject, "VovavAzurav.Tests.OtherObject", objectpool_test::TestObject)
VOVAVAZURAV_REGISTER_OBJECT_POOL_TYPE(objectpool_test::OtherObject)

namespace {

using namespace VovavAzurav;
using objectpool_test::Journal;
using objectpool_test::ManualPoolClock;
using objectpool_test::Payload;
using objectpool_test::ReleasedNames;
using objectpool_test::TestObject;

constexpr float Never = ObjectPoolManager::DefaultExpireTime;
constexpr int NoLimit = ObjectPoolManager::DefaultCapacity;

// A pool of TestObject on the manual pool clock, with the console captured.
class ObjectPoolTest : public ::testing::Test {
protected:
    // Targets live as long as the fixture: pools still hold them when TearDown shuts them down.
    Payload& P(const char* label) { return payloads.emplace_back(Payload{label}); }
    // A deque keeps the references returned by P() valid while more payloads are added at the end.
    std::deque<Payload> payloads;
    void SetUp() override {
        // Keeps warnings and drops other log types. The lambda holds this, so TearDown has to
        // remove the sink before the fixture is destroyed.
        engine::Debug::SetSink([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Warning) warnings.push_back(message);
        });
        VovavAzuravLog::SetLogHelper(std::make_unique<DefaultLogHelper>());
    }
    void TearDown() override {
        // Must come before the record counts: objects still pooled at the end of a test are given
        // back here, and a count above zero then means a real leak.
        manager.Shutdown();
        engine::Debug::SetSink(nullptr);
        EXPECT_EQ(objectpool_test::RecordsInUse<TestObject>(), 0) << "a wrapper never went back to MemoryPool";
        EXPECT_EQ(objectpool_test::RecordsInUse<ObjectPoolEntry>(), 0) << "an entry never went back to MemoryPool";
        MemoryPool::ClearAll();
    }

    // The fixed name gives the full name 'VovavAzurav.Tests.TestObject.pool' that the message
    // checks quote. A test can call this once; a second pool of the same type and name would
    // raise.
    IObjectPool<TestObject>* Pool(bool multiSpawn = false, int capacity = NoLimit, float expireTime = Never) {
        return multiSpawn ? manager.CreateMultiSpawnObjectPool<TestObject>("pool", capacity, expireTime, 0)
                          : manager.CreateSingleSpawnObjectPool<TestObject>("pool", capacity, expireTime, 0);
    }
    // Register hands the wrapper over to the pool. If the pool already holds the payload, the new
    // wrapper is discarded, and the returned pointer must then not be used.
    TestObject* Add(IObjectPool<TestObject>* pool, const std::string& name, Payload& payload, bool spawned = false,
                    bool locked = false, int priority = 0) {
        TestObject* obj = TestObject::Make(name, &payload, locked, priority);
        pool->Register(obj, spawned);
        return obj;
    }
    static int SpawnCountOf(IObjectPool<TestObject>* pool, const std::string& name) {
        for (const ObjectInfo& info : dynamic_cast<ObjectPoolBase*>(pool)->GetAllObjectInfos()) {
            if (info.Name() == name) return info.SpawnCount();
        }
        // A value no spawn count takes in these tests, so a missing entry cannot pass for one with
        // count 0.
        return -100;
    }
    bool Warned(const std::string& part) const {
        // Matches a part of the text, so whatever the log helper puts around the message does not
        // matter.
        for (const auto& w : warnings) {
            if (w.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the clock scope outlives the manager declared
    // after it.
    objectpool_test::PoolClockScope clock;
    ObjectPoolManager manager;
    std::vector<std::string> warnings;
};

TEST_F(ObjectPoolTest, SpawnHandsOutFreeEntriesOrSharedOnesInMultiSpawnPools) {
    Payload& a = P("a");
    Payload& b = P("b");
    auto* single = Pool(false);
    Add(single, "x", a);
    Add(single, "x", b);
    EXPECT_TRUE(single->CanSpawn("x"));
    // Without an argument the lookup is for the empty name, not for just any object, and both
    // entries are named "x".
    EXPECT_FALSE(single->CanSpawn());
    EXPECT_EQ(single->Spawn("x")->payload, &a); // registration order
    EXPECT_EQ(single->Spawn("x")->payload, &b);
    // A single-spawn pool lends an entry to one holder at a time; with a and b both out, the
    // result is null and not an error.
    EXPECT_EQ(single->Spawn("x"), nullptr);
    EXPECT_FALSE(single->CanSpawn("x"));

    auto* multi = manager.CreateMultiSpawnObjectPool<TestObject>("multi");
    Payload& c = P("c");
    Add(multi, "y", c, /*spawned=*/true);
    EXPECT_EQ(multi->Spawn("y")->payload, &c);
    // Registering as spawned counts as the first use and Spawn adds the second. Both refer to one
    // entry, so Count() stays 1.
    EXPECT_EQ(SpawnCountOf(multi, "y"), 2);
    EXPECT_EQ(multi->Count(), 1);
}

TEST_F(ObjectPoolTest, SpawnAndUnspawnMoveTheLastUseTime) {
    Payload& a = P("a");
    auto* pool = Pool();
    TestObject* obj = Add(pool, "x", a);
    const auto registered = obj->LastUseTime();
    ManualPoolClock::Advance(5);
    pool->Spawn("x");
    // Spawning stamps the time as well as unspawning: 5 seconds after registration here, then 5 +
    // 3 = 8 after the return.
    EXPECT_EQ(obj->LastUseTime() - registered, std::chrono::seconds(5));
    ManualPoolClock::Advance(3);
    pool->Unspawn(&a); // by target
    EXPECT_EQ(obj->LastUseTime() - registered, std::chrono::seconds(8));
    EXPECT_EQ(SpawnCountOf(pool, "x"), 0);
}

TEST_F(ObjectPoolTest, UnmatchedUnspawnIsRefusedSoAHeldObjectStaysInUse) {
    Payload& a = P("a");
    Payload& stranger = P("stranger");
    auto* pool = Pool();
    TestObject* obj = Add(pool, "x", a);
    pool->Unspawn(&stranger); // not held: ignored, no warning
    EXPECT_TRUE(warnings.empty());

    pool->Unspawn(obj); // nobody holds it
    // The count must stop at 0. If it fell to -1, the Spawn below would bring it only to 0, and
    // ReleaseAllUnused would free an object that somebody holds.
    EXPECT_EQ(SpawnCountOf(pool, "x"), 0);
    EXPECT_TRUE(Warned("Object 'x' in object pool 'VovavAzurav.Tests.TestObject.pool' is not in use and can not be "
                       "unspawned."));

    // The next holder keeps it in use: a release must not free what it holds.
    ASSERT_EQ(pool->Spawn("x"), obj);
    pool->ReleaseAllUnused();
    EXPECT_EQ(a.releases, 0);
    EXPECT_EQ(pool->Count(), 1);
}

TEST_F(ObjectPoolTest, DefaultPoolNeverReleasesByItself) {
    Payload& a = P("a");
    auto* pool = manager.CreateSingleSpawnObjectPool<TestObject>();
    Add(pool, "x", a);
    // Both ways to a timed release are pushed far: the object becomes a billion seconds old, and
    // 100 updates of 1000 seconds each go by.
    ManualPoolClock::Advance(1e9);
    for (int i = 0; i < 100; ++i)
        manager.Update(1000, 1000);
    EXPECT_EQ(a.releases, 0);
    EXPECT_EQ(pool->Count(), 1);
}

TEST_F(ObjectPoolTest, LoweringTheCapacityReleasesLowestPriorityThenLongestIdle) {
    Payload& a = P("A");
    Payload& b = P("B");
    Payload& c = P("C");
    auto* pool = Pool(false, 10);
    Add(pool, "A", a, false, false, 5);
    Add(pool, "B", b, false, false, 1);
    ManualPoolClock::Advance(1);
    Add(pool, "C", c, false, false, 1);
    // Three entries against a capacity of 1 leave two to release. B and C share priority 1, and B
    // goes first because it has been idle one second longer. A is as old as B but is kept by its
    // priority 5.
    pool->SetCapacity(1);
    EXPECT_EQ(ReleasedNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_EQ(a.releases, 0);
}

TEST_F(ObjectPoolTest, RegisteringBeyondCapacityTrimsThePool) {
    Payload& a = P("a");
    Payload& b = P("b");
    Payload& c = P("c");
    auto* pool = Pool(false, 2);
    Add(pool, "a", a);
    ManualPoolClock::Advance(1);
    Add(pool, "b", b, /*spawned=*/true);
    ManualPoolClock::Advance(1);
    // The third entry makes one too many for a capacity of 2, and Register trims at once, without
    // waiting for an Update.
    Add(pool, "c", c);
    EXPECT_EQ(ReleasedNames(), (std::vector<std::string>{"a"})); // idle longest; b is in use
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(ObjectPoolTest, LockedOrNotReleasableObjectsOnlyGoWithTheShutdown) {
    Payload& locked = P("locked");
    Payload& pinned = P("pinned");
    Payload& loose = P("free");
    auto* pool = Pool(false, NoLimit, 1);
    TestObject* lockedObj = Add(pool, "locked", locked);
    pool->SetLocked(lockedObj, true);
    // Set after "locked" was added, so that object is held back by its lock. The flag stops
    // "pinned" but not "free", which still counts as releasable.
    Journal::releasable = false;
    Add(pool, "pinned", pinned);
    Add(pool, "free", loose);
    EXPECT_EQ(pool->CanReleaseCount(), 1);
    ManualPoolClock::Advance(10);
    pool->Release();
    pool->ReleaseAllUnused();
    // Asks for everything to go, yet the two protected objects stay: capacity is a goal for
    // trimming and may be exceeded.
    pool->SetCapacity(0);
    EXPECT_FALSE(pool->ReleaseObject(&locked));
    EXPECT_FALSE(pool->ReleaseObject(&pinned));
    EXPECT_EQ(ReleasedNames(), (std::vector<std::string>{"free"}));

    // Destroying the pool overrides lock and veto. "free" was already released, so it must not be
    // freed a second time.
    manager.DestroyObjectPool<TestObject>("pool");
    EXPECT_EQ(locked.shutdownReleases, 1);
    EXPECT_EQ(pinned.shutdownReleases, 1);
    EXPECT_EQ(loose.shutdownReleases, 0);
    EXPECT_EQ(loose.releases, 1);
}

TEST_F(ObjectPoolTest, ExpiredObjectsGoAtTheIntervalEvenWithinCapacity) {
    Payload& old = P("old");
    Payload& recent = P("recent");
    Payload& held = P("held");
    // The one float sets expire time and interval to 60. With three entries and room for 16,
    // capacity plays no part in what follows.
    auto* pool = manager.CreateSingleSpawnObjectPool<TestObject>(16, 60.0f);
    ASSERT_FLOAT_EQ(pool->AutoReleaseInterval(), 60.0f);
    Add(pool, "old", old);
    Add(pool, "held", held, /*spawned=*/true);
    TestObject* recentObj = Add(pool, "recent", recent);
    for (int second = 1; second <= 60; ++second) {
        // The clock moves before Update, so at the 60th pass "old" has been idle for exactly 60
        // seconds. That it goes shows that reaching the limit counts as expired. "recent" was
        // returned at second 30 and is only 30 seconds idle, and "held" is in use.
        ManualPoolClock::Advance(1);
        if (second == 30) {
            pool->Spawn("recent");
            pool->Unspawn(recentObj);
        }
        manager.Update(1, 1);
        if (second < 60) EXPECT_EQ(old.releases, 0) << "released early, at second " << second;
    }
    EXPECT_EQ(ReleasedNames(), (std::vector<std::string>{"old"}));
    EXPECT_EQ(pool->Count(), 2);
    for (int second = 0; second < 60; ++second)
        manager.Update(1, 1); // the clock stands still: nothing ages
    EXPECT_EQ(recent.releases, 0);
}

TEST_F(ObjectPoolTest, ExpireTimeChangesWithinTheToleranceChangeNothing) {
    Payload& a = P("a");
    Payload& b = P("b");
    auto* pool = manager.CreateSingleSpawnObjectPool<TestObject>("pool", 60.0f);
    Add(pool, "a", a);
    Add(pool, "b", b);
    ManualPoolClock::Advance(1);
    // A difference of 0.005 is treated as no change: the old value stays and no release runs.
    // EXPECT_FLOAT_EQ is strict enough to tell 60.005 from 60.
    pool->SetExpireTime(60.005f);
    EXPECT_FLOAT_EQ(pool->ExpireTime(), 60.0f);
    EXPECT_TRUE(Journal::releases.empty());
    // A real change triggers a release at once, with no Update. Both objects are a second old and
    // exceed the new limit of 0.
    pool->SetExpireTime(0);
    EXPECT_EQ(pool->Count(), 0);
    EXPECT_EQ(a.releases + b.releases, 2);
}

TEST_F(ObjectPoolTest, HugeFiniteExpireTimeMeansNothingExpires) {
    Payload& a = P("a");
    // Both values are finite, so a check for infinity would not catch them. As 64-bit nanoseconds,
    // which end near 9.2e9 seconds, neither would fit, so computing the expiry limit must not
    // overflow and make everything look expired.
    for (float expire : {1e12f, 3e38f}) {
        auto* pool = manager.CreateSingleSpawnObjectPool<TestObject>("huge", NoLimit, expire);
        Add(pool, "a", a);
        ManualPoolClock::Advance(3600);
        pool->Release();
        EXPECT_EQ(pool->Count(), 1) << expire;
        // Frees the name and the payload for the next round. This counts as a shutdown release, so
        // a.releases can still be 0 at the end.
        manager.DestroyObjectPool<TestObject>("huge");
    }
    EXPECT_EQ(a.releases, 0);
}

TEST_F(ObjectPoolTest, RegisteringATargetTwiceKeepsTheLiveEntryAndItsTarget) {
    Payload& a = P("a");
    auto* pool = Pool();
    TestObject* first = Add(pool, "x", a, /*spawned=*/true);
    // The discarded wrapper's spawned flag is not lost: it is added to the live entry, which now
    // has two users.
    Add(pool, "x-again", a, /*spawned=*/true); // e.g. a second load of the same asset
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_EQ(a.releases + a.shutdownReleases, 0);
    EXPECT_TRUE(Warned("Object pool 'VovavAzurav.Tests.TestObject.pool' already holds the target of object "
                       "'x-again'; the new object is discarded."));
    // Both holders give it back; only then is it free.
    EXPECT_EQ(SpawnCountOf(pool, "x"), 2);
    // Takes the count from 2 to 1, so the release that follows must leave the target alone. The
    // unspawn by target then brings it to 0.
    pool->Unspawn(first);
    pool->ReleaseAllUnused();
    EXPECT_EQ(a.releases, 0);
    pool->Unspawn(&a);
    pool->ReleaseAllUnused();
    EXPECT_EQ(a.releases, 1);
}

TEST_F(ObjectPoolTest, CustomFilterChoosesWhatIsReleased) {
    Payload& a = P("a");
    Payload& b = P("b");
    Payload& c = P("c");
    auto* pool = Pool(false, 10, 30);
    Add(pool, "a", a);
    Add(pool, "b", b);
    Add(pool, "c", c, /*spawned=*/true);
    ManualPoolClock::Advance(10);
    // Starts at -1 so that the expected 0 proves that the filter was called.
    int seenCount = -1;
    std::size_t seenCandidates = 0;
    ObjectPoolClock::TimePoint seenExpire{};
    const ReleaseObjectFilterCallback<TestObject> lastCandidate = [&](std::vector<TestObject*>& candidates, int count,
                                                                      ObjectPoolClock::TimePoint expire,
                                                                      std::vector<TestObject*>& toRelease) {
        seenCount = count;
        seenCandidates = candidates.size();
        seenExpire = expire;
        toRelease.push_back(candidates.back());
    };
    // 3 - 10 = -7 is raised to 0 before the filter sees it. The filter still releases b, so the
    // count is advice and the output list decides. The candidates are a and b, as c is in use.
    pool->Release(lastCandidate); // Count - Capacity is negative: 0
    EXPECT_EQ(seenCount, 0);
    EXPECT_EQ(ReleasedNames(), (std::vector<std::string>{"b"}));
    pool->Release(2, lastCandidate);
    EXPECT_EQ(seenCount, 2);
    EXPECT_EQ(seenCandidates, 1u);
    // The filter receives a point in time, not a duration: the current time minus the expire time
    // of 30 seconds.
    EXPECT_EQ(ManualPoolClock::now - seenExpire, std::chrono::seconds(30));
    EXPECT_EQ(ReleasedNames(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(ObjectPoolTest, ReleaseHooksThatReenterThePoolFreeEachObjectOnce) {
    Payload& a = P("a");
    Payload& b = P("b");
    Payload& c = P("c");
    Payload& late1 = P("late1");
    Payload& late2 = P("late2");
    auto* pool = Pool();
    Add(pool, "a", a);
    Add(pool, "b", b);
    Add(pool, "c", c);
    Journal::onRelease = [&](const std::string& name) {
        // The hook also runs for c and b, which are freed from inside it; the guard lets just the
        // first call re-enter the pool.
        if (name != "a") return;
        pool->ReleaseObject(&c);  // one that the outer walk still lists
        pool->ReleaseAllUnused(); // a nested walk: takes b
        // New wrappers must not be the released ones while the outer walk still lists them.
        Add(pool, "late1", late1);
        Add(pool, "late2", late2);
    };
    pool->ReleaseAllUnused();
    // The outer walk began with a, b and c on its list. By the time it goes on, the hook has freed
    // the other two, so it has to pass over them.
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(c.releases, 1);
    EXPECT_EQ(late1.releases + late2.releases, 0);
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(ObjectPoolTest, ShutdownFreesEveryEntryOnceWithTheShutdownFlag) {
    Payload& a = P("a");
    Payload& b = P("b");
    Payload& again = P("again");
    auto* pool = Pool();
    // One object in use and one locked, the two states that an ordinary release respects and a
    // shutdown must not.
    Add(pool, "a", a, /*spawned=*/true);
    Add(pool, "b", b, false, /*locked=*/true);
    Journal::onRelease = [&](const std::string& name) {
        // The entry arrives while the pool is being emptied, so the shutdown has to pick up late
        // arrivals, or "again" would remain in MemoryPool's count.
        if (name == "a") Add(pool, "again", again); // a hook that registers while the pool goes down
    };
    EXPECT_TRUE(manager.DestroyObjectPool<TestObject>("pool"));
    EXPECT_EQ(a.shutdownReleases, 1);
    EXPECT_EQ(b.shutdownReleases, 1);
    EXPECT_EQ(again.shutdownReleases, 1);
    EXPECT_FALSE(manager.DestroyObjectPool<TestObject>("pool"));
}

TEST_F(ObjectPoolTest, MisuseRaisesWithTheFixedTexts) {
    auto* pool = Pool();
    Payload& a = P("a");
    Payload& stranger = P("stranger");
    TestObject* obj = Add(pool, "x", a);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    // The text for an unknown target shows the type name in both places, for the type and for the
    // value.
    const std::string notFound = "Can not find target in object pool 'VovavAzurav.Tests.TestObject.pool', target type "
                                 "is 'objectpool_test::Payload', target value is 'objectpool_test::Payload'.";
    // Taken straight from MemoryPool and owned by no pool, so the test has to give it back itself
    // at the end, or the record count in TearDown would be 1.
    TestObject* loose = MemoryPool::Acquire<TestObject>();
    // Most calls accept either a wrapper or its target, so a bare nullptr would be ambiguous; the
    // cast picks the overload and with it the expected "Object" or "Target" text.
    const Case cases[] = {
        {"register null", [&] { pool->Register(nullptr, false); }, "Object is invalid."},
        {"unspawn null object", [&] { pool->Unspawn(static_cast<TestObject*>(nullptr)); }, "Object is invalid."},
        {"unspawn null target", [&] { pool->Unspawn(static_cast<Payload*>(nullptr)); }, "Target is invalid."},
        {"lock null object", [&] { pool->SetLocked(static_cast<TestObject*>(nullptr), true); }, "Object is invalid."},
        {"priority null target", [&] { pool->SetPriority(static_cast<Payload*>(nullptr), 1); }, "Target is invalid."},
        {"release null target", [&] { pool->ReleaseObject(static_cast<Payload*>(nullptr)); }, "Target is invalid."},
        {"lock unknown", [&] { pool->SetLocked(&stranger, true); }, notFound},
        {"priority unknown", [&] { pool->SetPriority(&stranger, 3); }, notFound},
        {"negative capacity", [&] { pool->SetCapacity(-1); }, "Capacity is invalid."},
        {"negative expire", [&] { pool->SetExpireTime(-0.5f); }, "ExpireTime is invalid."},
        {"empty filter", [&] { pool->Release(ReleaseObjectFilterCallback<TestObject>()); },
         "Release object filter callback is invalid."},
        {"null target at init", [&] { loose->Initialize("n", static_cast<Payload*>(nullptr)); },
         "Target 'n' is invalid."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const VovavAzuravException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // An unknown target gives false here, whereas SetLocked and SetPriority raise for it. A null
    // target does raise, as the table shows.
    EXPECT_FALSE(pool->ReleaseObject(&stranger)); // never raises
    // After all the refused calls the pool still accepts a valid change, here through the wrapper
    // instead of the target.
    pool->SetPriority(obj, 4);
    EXPECT_EQ(obj->Priority(), 4);
    MemoryPool::Release(loose);
}

} // namespace
