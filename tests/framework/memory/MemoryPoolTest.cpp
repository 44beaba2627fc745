/*
 * Exercises the record pool through its static interface: acquire, release, add, remove, clear,
 * and the hook-running Alloc and Dealloc pair. The record types at the top keep static tallies or
 * a journal, so a test can see what the pool did to a record without reaching inside it. The pool
 * and the strict switch are shared by the whole process, so the fixture resets them before and
 * after each test. Expectations are mostly written as a vector of six counters read back from the
 * pool's own statistics, looked up by type name.
 */
#include "framework/memory/MemoryPool.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console/Debug.h"
#include "framework/module/ModuleImpSystem.h"

namespace memory_test {

// Counts what the pool does with records of this type.
struct CountedRecord : VovavAzurav::IMemory {
    // The tallies are static and so outlive a single test; SetUp zeroes them after it has emptied
    // the pool.
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline int cleared = 0;
    CountedRecord() { ++constructed; }
    ~CountedRecord() override { ++destroyed; }
    void Clear() override {
        // Counts calls, not effects: a refused second release still raises this number, which the
        // double release test relies on.
        ++cleared;
        value = 0;
    }
    // Stands in for leftover state: a test sets it to 42 and expects 0 once the record is back in
    // the pool.
    int value = 0;
};

// A second unregistered type with no state, used to show that each concrete type gets a pool of
// its own.
struct OtherRecord : VovavAzurav::IMemory {
    void Clear() override {}
};

// IMemory as a virtual base: the pool must still hand out a correctly adjusted pointer.
struct Mixin {
    virtual ~Mixin() = default;
    // A known value beside the pooled part. Reading 7 through the returned pointer shows that it
    // points at the whole object and not at one of its bases.
    int mixinField = 7;
};
// C++ does not allow static_cast from a virtual base down to the derived class, so code going from
// IMemory back to this type needs a runtime cast. Mixin is a polymorphic base too, so the IMemory
// part need not start at the record's own address.
struct VirtualBaseRecord : Mixin, virtual VovavAzurav::IMemory {
    void Clear() override { payload = 0; }
    int payload = 0;
};

// Carries reflection data, so it can be requested by an engine::Type pointer as well as by
// template argument.
class RegisteredRecord : public engine::Reflected, public VovavAzurav::IMemory {
    ENGINE_TYPE(RegisteredRecord)
public:
    void Clear() override {}
};

// The pure virtual function means that no instance can exist, so each request for a record of this
// type has to fail, with or without the strict check.
class AbstractRecord : public engine::Reflected, public VovavAzurav::IMemory {
    ENGINE_TYPE(AbstractRecord)
public:
    virtual void Unfinished() = 0;
};

// A reflected class that does not derive from IMemory, for the case of a valid type that is of the
// wrong kind.
class NotARecord : public engine::Reflected {
    ENGINE_TYPE(NotARecord)
};

// Journals the hooks of a MemoryObject.
struct HookedRecord : VovavAzurav::MemoryObject {
    // One list for all instances, so the order of calls stays visible when a record is reused.
    // SetUp empties it.
    static inline std::vector<std::string> journal;
    void InitFromPool() override { journal.push_back("init"); }
    void RecycleToPool() override { journal.push_back("recycle"); }
    void Clear() override { journal.push_back("clear"); }
};

} // namespace memory_test

// The quoted names matter to the tests: the pool lists registered types under them and puts them
// into its error texts. The bases named after them mark the first two types as IMemory, while
// NotARecord names only Reflected.
ENGINE_REGISTER_TYPE(memory_test::RegisteredRecord, "MemoryTest.RegisteredRecord", engine::Reflected,
                     VovavAzurav::IMemory)
ENGINE_REGISTER_TYPE(memory_test::AbstractRecord, "MemoryTest.AbstractRecord", engine::Reflected, VovavAzurav::IMemory)
ENGINE_REGISTER_TYPE(memory_test::NotARecord, "MemoryTest.NotARecord", engine::Reflected)

namespace {

using namespace VovavAzurav;
using memory_test::CountedRecord;

// Gives each test an empty pool with the strict check off, and collects the warnings logged while
// it runs.
class MemoryPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the tallies are zeroed: deleting records left in the pool runs their
        // destructors, which would raise destroyed again.
        MemoryPool::ClearAll();
        MemoryPool::SetEnableStrictCheck(false);
        CountedRecord::constructed = CountedRecord::destroyed = CountedRecord::cleared = 0;
        memory_test::HookedRecord::journal.clear();
        // The sink captures this fixture, so TearDown has to take it out before the object goes
        // away. Only warnings are kept; messages of other kinds are dropped.
        engine::Debug::SetSink([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Warning) warnings.push_back(message);
        });
    }
    void TearDown() override {
        MemoryPool::ClearAll();
        MemoryPool::SetEnableStrictCheck(false);
        engine::Debug::SetSink(nullptr);
    }

    // Finds a pool by its listed type name and gives nullopt if there is none, which callers can
    // tell apart from a pool whose counts are all zero.
    static std::optional<MemoryPoolInfo> InfoOf(const std::string& type) {
        for (const auto& info : MemoryPool::GetAllMemoryPoolInfos()) {
            if (info.Type() == type) return info;
        }
        return std::nullopt;
    }
    // Unused, using, acquire, release, add, remove.
    static std::vector<int> Counters(const std::string& type) {
        auto info = InfoOf(type);
        if (!info) return {};
        return {info->UnusedMemoryCount(),  info->UsingMemoryCount(), info->AcquireMemoryCount(),
                info->ReleaseMemoryCount(), info->AddMemoryCount(),   info->RemoveMemoryCount()};
    }
    // Turns an exception into its text so that raising and not raising can be compared in one
    // expectation. Only runtime_error is caught; an exception of another kind leaves this method
    // and fails the test.
    static std::string ExceptionText(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(nothing raised)";
    }

    // Without a registration the pool lists a type under its qualified C++ name, so this string
    // has to follow any rename of the struct or its namespace.
    static inline const std::string kCounted = "memory_test::CountedRecord";
    std::vector<std::string> warnings;
};

TEST_F(MemoryPoolTest, ReleasedRecordIsClearedQueuedAndHandedOutAgain) {
    CountedRecord* first = MemoryPool::Acquire<CountedRecord>();
    // Acquiring from an empty pool counts twice: one acquire, and one add for the record that had
    // to be made.
    EXPECT_EQ(Counters(kCounted), (std::vector<int>{0, 1, 1, 0, 1, 0}));

    first->value = 42;
    MemoryPool::Release(first);
    // Reading the record after its release is fine here because the pool keeps it in its queue and
    // does not delete it.
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(Counters(kCounted), (std::vector<int>{1, 0, 1, 1, 1, 0}));

    // The same address comes back and constructed stays at 1. The acquire count goes to 2 while
    // the add count stays at 1, so reuse is not counted as an add.
    EXPECT_EQ(MemoryPool::Acquire<CountedRecord>(), first);
    EXPECT_EQ(CountedRecord::constructed, 1);
    EXPECT_EQ(Counters(kCounted), (std::vector<int>{0, 1, 2, 1, 1, 0}));
    MemoryPool::Release(first);
}

// The release order b, c, a differs from the creation order a, b, c, so the expected b, c, a can
// only come from a queue. A stack would return a, c, b.
TEST_F(MemoryPoolTest, FreeRecordsAreReusedOldestFirst) {
    CountedRecord* a = MemoryPool::Acquire<CountedRecord>();
    CountedRecord* b = MemoryPool::Acquire<CountedRecord>();
    CountedRecord* c = MemoryPool::Acquire<CountedRecord>();
    MemoryPool::Release(b);
    MemoryPool::Release(c);
    MemoryPool::Release(a);
    EXPECT_EQ(MemoryPool::Acquire<CountedRecord>(), b);
    EXPECT_EQ(MemoryPool::Acquire<CountedRecord>(), c);
    EXPECT_EQ(MemoryPool::Acquire<CountedRecord>(), a);
    // ClearAll deletes only free records, so they are handed back for TearDown to delete.
    for (auto* r : {a, b, c})
        MemoryPool::Release(r);
}

TEST_F(MemoryPoolTest, PoolsAreKeptPerConcreteTypeInCreationOrderWithTheirNames) {
    MemoryPool::Release(MemoryPool::Acquire<memory_test::OtherRecord>());
    MemoryPool::Release(MemoryPool::Acquire<memory_test::RegisteredRecord>());
    MemoryPool::Release(MemoryPool::Acquire<CountedRecord>());
    // Stops the test on a wrong count, since the lines below index the first three entries.
    ASSERT_EQ(MemoryPool::Count(), 3);
    auto infos = MemoryPool::GetAllMemoryPoolInfos();
    EXPECT_EQ(infos[0].Type(), "memory_test::OtherRecord");
    EXPECT_EQ(infos[1].Type(), "MemoryTest.RegisteredRecord");
    EXPECT_EQ(infos[2].Type(), kCounted);
}

// Sends a record through the pool, which works on IMemory pointers, and expects the same address
// and intact fields on the way out.
TEST_F(MemoryPoolTest, RecordWithVirtualBaseComesBackAsItsOwnType) {
    auto* record = MemoryPool::Acquire<memory_test::VirtualBaseRecord>();
    record->payload = 5;
    EXPECT_EQ(record->mixinField, 7);
    MemoryPool::Release(record);
    EXPECT_EQ(MemoryPool::Acquire<memory_test::VirtualBaseRecord>(), record);
    EXPECT_EQ(record->payload, 0);
    MemoryPool::Release(record);
}

// Both modes must leave the queue unchanged on a second release. They differ in how they report
// it: strict raises an exception, the other logs one warning.
TEST_F(MemoryPoolTest, SecondReleaseNeverQueuesTheRecordTwice) {
    for (bool strict : {true, false}) {
        SCOPED_TRACE(strict ? "strict" : "not strict");
        // SetUp runs once per test and not once per loop pass, so the second pass needs its own
        // reset, again with the pool emptied before the tallies.
        MemoryPool::ClearAll();
        CountedRecord::constructed = CountedRecord::destroyed = CountedRecord::cleared = 0;
        warnings.clear();
        MemoryPool::SetEnableStrictCheck(strict);

        CountedRecord* record = MemoryPool::Acquire<CountedRecord>();
        MemoryPool::Release(record);
        // Taken between the two releases, as {1, 0, 1, 1, 1, 0}. The second release must not move
        // even the release count.
        const std::vector<int> afterFirst = Counters(kCounted);
        const std::string text = ExceptionText([&] { MemoryPool::Release(record); });

        EXPECT_EQ(text, strict ? "The memory has been released." : "(nothing raised)");
        EXPECT_EQ(warnings.size(), strict ? 0u : 1u);
        EXPECT_EQ(CountedRecord::cleared, 2); // cleared before the check, as for every release
        EXPECT_EQ(Counters(kCounted), afterFirst);

        // Two acquirers get two records, and each record is deleted once.
        CountedRecord* one = MemoryPool::Acquire<CountedRecord>();
        // The queue held one record, so this acquire has to construct another. Had the record been
        // queued twice, both callers would now hold the same object.
        CountedRecord* two = MemoryPool::Acquire<CountedRecord>();
        EXPECT_NE(one, two);
        MemoryPool::Release(one);
        MemoryPool::Release(two);
        MemoryPool::ClearAll();
        // Both stand at 2: the reused record and the new one. A record queued twice would be
        // deleted twice here.
        EXPECT_EQ(CountedRecord::destroyed, CountedRecord::constructed);
    }
}

// Pins the exact text for each bad argument. A null type gives "MemoryType is invalid." normally
// but "Memory type is invalid." under the strict check, which looks at the type first; a null
// record gives one text in both modes.
TEST_F(MemoryPoolTest, InvalidArgumentsRaiseTheirTexts) {
    struct Case {
        bool strict;
        std::function<void()> action;
        std::string text;
    };
    // The lambdas in the table capture these pointers by reference, so they must stay in scope
    // until the loop has run.
    const engine::Type* abstractType = &memory_test::AbstractRecord::StaticType();
    const engine::Type* notARecord = &memory_test::NotARecord::StaticType();
    // IMemory itself is a type the registry knows but that cannot be instantiated, so the strict
    // check refuses it just as it does an abstract class.
    const engine::Type* interfaceType = &IMemory::StaticType();
    const Case cases[] = {
        {false, [] { MemoryPool::Release(nullptr); }, "Memory is invalid."},
        {true, [] { MemoryPool::Release(nullptr); }, "Memory is invalid."},
        {false, [] { MemoryPool::Dealloc(nullptr); }, "Memory is invalid."},
        {false, [] { MemoryPool::Acquire(nullptr); }, "MemoryType is invalid."},
        {false, [] { MemoryPool::Add(nullptr, 1); }, "MemoryType is invalid."},
        {false, [] { MemoryPool::RemoveAll(nullptr); }, "MemoryType is invalid."},
        {true, [] { MemoryPool::Acquire(nullptr); }, "Memory type is invalid."},
        {true, [&] { MemoryPool::Acquire(abstractType); }, "Memory type is not a non-abstract class type."},
        {true, [&] { MemoryPool::Remove(interfaceType, 1); }, "Memory type is not a non-abstract class type."},
        {true, [&] { MemoryPool::Acquire(notARecord); }, "Memory type 'MemoryTest.NotARecord' is invalid."},
        // Without the strict check these fail only when a record has to be made.
        {false, [&] { MemoryPool::Acquire(abstractType); },
         "Memory type 'MemoryTest.AbstractRecord' can not be created."},
        {false, [&] { MemoryPool::Acquire(notARecord); }, "Memory type 'MemoryTest.NotARecord' is invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryPool::SetEnableStrictCheck(c.strict);
        EXPECT_EQ(ExceptionText(c.action), c.text);
    }
    // A failed construction counts nothing.
    EXPECT_EQ(Counters("MemoryTest.AbstractRecord"), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // The last table row already leaves the check off; setting it again keeps the next line
    // independent of the order of the rows.
    MemoryPool::SetEnableStrictCheck(false);
    EXPECT_NO_THROW(MemoryPool::RemoveAll(abstractType)); // finding a pool needs no record
}

TEST_F(MemoryPoolTest, TypeFormUsesTheRegisteredFactoryAndSharesThePoolWithTheGenericForm) {
    // With the check on, the test also shows that a registered concrete record passes it.
    MemoryPool::SetEnableStrictCheck(true);
    IMemory* record = MemoryPool::Acquire(&memory_test::RegisteredRecord::StaticType());
    ASSERT_NE(dynamic_cast<memory_test::RegisteredRecord*>(record), nullptr);
    MemoryPool::Release(record);
    // The template form returns the record released through the type form, so both lead to one
    // pool. That is why the acquire count below is 2 with a single add.
    EXPECT_EQ(MemoryPool::Acquire<memory_test::RegisteredRecord>(), record);
    EXPECT_EQ(Counters("MemoryTest.RegisteredRecord"), (std::vector<int>{0, 1, 2, 1, 1, 0}));
    MemoryPool::Release(record);
}

TEST_F(MemoryPoolTest, AddRemoveAndRemoveAllManageFreeRecords) {
    MemoryPool::Add<CountedRecord>(2);
    EXPECT_EQ(Counters(kCounted), (std::vector<int>{2, 0, 0, 0, 2, 0}));
    // Asking for more than there is removes what is there: 5 are requested, 2 are free, and the
    // remove count goes up by 2.
    MemoryPool::Remove<CountedRecord>(5);
    EXPECT_EQ(Counters(kCounted), (std::vector<int>{0, 0, 0, 0, 2, 2}));
    EXPECT_EQ(CountedRecord::destroyed, 2);

    const engine::Type* type = &memory_test::RegisteredRecord::StaticType();
    MemoryPool::Add(type, 3);
    MemoryPool::Remove(type, 1);
    MemoryPool::Add(type, -4); // nothing for a count below 1
    EXPECT_EQ(Counters("MemoryTest.RegisteredRecord"), (std::vector<int>{2, 0, 0, 0, 3, 1}));
    // Two records are free after adding 3 and removing 1, so this removes 2 more and brings the
    // remove count to 3.
    MemoryPool::RemoveAll(type);
    EXPECT_EQ(Counters("MemoryTest.RegisteredRecord"), (std::vector<int>{0, 0, 0, 0, 3, 3}));
}

TEST_F(MemoryPoolTest, ClearAllDeletesFreeRecordsAndDropsEveryPool) {
    // Stays in use across ClearAll. Of the four records made here only the three free ones are
    // deleted, so this pointer remains valid.
    CountedRecord* kept = MemoryPool::Acquire<CountedRecord>();
    MemoryPool::Add<CountedRecord>(3);
    MemoryPool::ClearAll();
    EXPECT_EQ(MemoryPool::Count(), 0);
    EXPECT_EQ(CountedRecord::destroyed, 3);

    MemoryPool::Release(kept); // lands in a fresh pool
    EXPECT_EQ(MemoryPool::Count(), 1);
    // The fresh pool never saw the acquire, so its using count drops from 0 to -1, while the
    // release is counted and the record becomes its one free entry.
    EXPECT_EQ(Counters(kCounted), (std::vector<int>{1, -1, 0, 1, 0, 0}));
    EXPECT_EQ(MemoryPool::Acquire<CountedRecord>(), kept); // the fresh pool can still make records later
    MemoryPool::Release(kept);
}

// Shutting down the implementations also clears the pool, deleting both free records and dropping
// the pool itself.
TEST_F(MemoryPoolTest, ImplementationShutdownEmptiesThePool) {
    MemoryPool::Add<CountedRecord>(2);
    ModuleImpSystem::Shutdown();
    EXPECT_EQ(MemoryPool::Count(), 0);
    EXPECT_EQ(CountedRecord::destroyed, 2);
}

// Alloc runs InitFromPool on a new record and on a reused one alike. Dealloc runs RecycleToPool
// before the release clears the record, so that hook still sees the record's data.
TEST_F(MemoryPoolTest, AllocAndDeallocRunTheHooks) {
    using memory_test::HookedRecord;
    HookedRecord* record = MemoryPool::Alloc<HookedRecord>();
    MemoryPool::Dealloc(record);
    EXPECT_EQ(MemoryPool::Alloc<HookedRecord>(), record);
    MemoryPool::Dealloc(record);
    EXPECT_EQ(HookedRecord::journal,
              (std::vector<std::string>{"init", "recycle", "clear", "init", "recycle", "clear"}));
}

} // namespace
