/*
 * Tests a pooled record that registers handlers with the global GameEvent and remembers them, so
 * that releasing or deleting the record removes them all. Each test adds through the record, ends
 * it in some way and sends again to see who is still called. Only handlers the record added
 * successfully are its own to remove. Handlers come from Probe, which journals a name in calls.
 */
#include "framework/event/GameEventMgr.h"

#include <gtest/gtest.h>

#include "framework/event/GameEvent.h"
#include "tests/framework/event/EventTestSupport.h"

namespace {

using namespace VovavAzurav;

class GameEventMgrTest : public event_test::EventFixture {
protected:
    EventHandler Probe(const std::string& name) {
        return EventHandler::Unique([this, name] { calls.push_back(name); });
    }
    // Throws when the pool does not exist, so a changed type name fails clearly instead of giving
    // made-up counts.
    static MemoryPoolInfo PoolInfo() {
        for (const auto& info : MemoryPool::GetAllMemoryPoolInfos()) {
            if (info.Type() == "VovavAzurav.GameEventMgr") return info;
        }
        throw std::runtime_error("no GameEventMgr pool");
    }
};

TEST_F(GameEventMgrTest, ReleasingTheRecordRemovesWhatItRecorded) {
    const int id = FreshId();
    const int other = FreshId();
    EventHandler elsewhere = Probe("elsewhere");
    GameEvent::AddEventListener(id, elsewhere);

    auto* record = MemoryPool::Acquire<GameEventMgr>();
    record->AddEvent(id, Probe("a"));
    record->AddEvent(other, Probe("b"));
    // Refused (already registered by someone else), so not recorded and not removed later.
    EXPECT_TRUE(Contains(Raised([&] { record->AddEvent(id, elsewhere); }), "Repeated Add Handler"));
    // The refused add does not count. Had it been recorded, the release would take away the
    // handler registered directly.
    EXPECT_EQ(record->Count(), 2);

    MemoryPool::Release(record);
    GameEvent::Send(id);
    GameEvent::Send(other);
    EXPECT_EQ(calls, (std::vector<std::string>{"elsewhere"}));
    // Reading the released record works because the pool keeps the object. It must already be
    // empty for whoever acquires it next.
    EXPECT_EQ(record->Count(), 0);
    EXPECT_EQ(MemoryPool::Acquire<GameEventMgr>(), record); // reused as it is
    // The record was acquired again just above, so the pool does not hold it while it is deleted.
    delete record;
}

TEST_F(GameEventMgrTest, ClearSkipsHandlersRemovedElsewhereAndFinishes) {
    const int id = FreshId();
    EventHandler removedByOwner = Probe("gone");
    auto* record = MemoryPool::Acquire<GameEventMgr>();
    record->AddEvent(id, removedByOwner);
    record->AddEvent(id, Probe("kept"));
    record->AddEvent(FreshId(), Probe("third"));
    // The record is not told about this removal and still lists the handler, so its clean-up meets
    // an entry that is gone.
    GameEvent::RemoveEventListener(id, removedByOwner);

    // The missing entry must neither raise an error nor cut the loop short, or "kept" would stay
    // registered and the record would not reach the pool.
    EXPECT_NO_THROW(MemoryPool::Release(record));
    GameEvent::Send(id);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(PoolInfo().UnusedMemoryCount(), 1); // pooled
}

TEST_F(GameEventMgrTest, ReleaseDuringADispatchRemovesAfterIt) {
    const int id = FreshId();
    auto* record = MemoryPool::Acquire<GameEventMgr>();
    // Releasing from inside a handler clears the record while its own event is being dispatched.
    // The removals wait, so "next" still has its turn in the first send and the second send
    // reaches nobody.
    record->AddEvent(id, EventHandler::Unique([&] {
                         calls.push_back("closer");
                         MemoryPool::Release(record);
                     }));
    record->AddEvent(id, Probe("next"));
    GameEvent::Send(id);
    GameEvent::Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"closer", "next"}));
}

TEST_F(GameEventMgrTest, DeletingTheRecordRemovesItsHandlers) {
    const int id = FreshId();
    auto record = std::make_unique<GameEventMgr>();
    record->AddEvent(id, Probe("a"));
    // This record never came from the pool, so here the destructor has to remove the handlers.
    record.reset();
    GameEvent::Send(id);
    EXPECT_TRUE(calls.empty());
}

} // namespace
