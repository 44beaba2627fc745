/*
 * Tests a dispatcher that calls int listeners by event id and ties each one to an owner, so that
 * all of an owner's listeners can be removed together. Removal has two forms: outside a send the
 * record goes back to the memory pool at once, while during a send of the same id it is only
 * marked and is pooled when the send ends. The tests tell these apart by the pool's counters, the
 * log lines and the names that listeners journal in calls. The dispatcher itself is pooled as
 * well.
 */
#include "framework/event/ActorEventDispatcher.h"

#include <gtest/gtest.h>

#include "tests/framework/event/EventTestSupport.h"

namespace {

using namespace VovavAzurav;
using engine::LogType;

constexpr int kHit = 10;
constexpr int kHeal = 11;

// The base set-up must run first because it clears the pools that the dispatcher and its records
// come from. Teardown goes the other way: the dispatcher is released before the base clears the
// pools.
class ActorEventDispatcherTest : public event_test::EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        dispatcher = MemoryPool::Acquire<ActorEventDispatcher>();
    }
    void TearDown() override {
        if (dispatcher != nullptr) MemoryPool::Release(dispatcher);
        EventFixture::TearDown();
    }
    // Each call makes a handler with its own identity, so a test that wants to remove or repeat
    // one must keep it in a variable.
    EventHandler Probe(const std::string& name) {
        return EventHandler::Unique([this, name](int) { calls.push_back(name); });
    }
    // Gives an empty vector when the record type has no pool yet, so a comparison with two numbers
    // fails instead of reading a missing entry.
    static std::vector<int> RegInfoPool() { // unused, using
        for (const auto& info : MemoryPool::GetAllMemoryPoolInfos()) {
            if (info.Type() == "VovavAzurav.EventRegInfo") return {info.UnusedMemoryCount(), info.UsingMemoryCount()};
        }
        return {};
    }
    bool InfoLogged(const std::string& text) const {
        for (const auto& line : ConsoleTexts(LogType::Log)) {
            if (Contains(line, text)) return true;
        }
        return false;
    }

    ActorEventDispatcher* dispatcher = nullptr;
    // Only the addresses of these two serve as owner identities; their values play no part.
    int ownerA = 0;
    int ownerB = 0;
};

TEST_F(ActorEventDispatcherTest, SendCallsListenersAndRejectsOtherTypes) {
    dispatcher->AddEventListener(kHit, Probe("a"), &ownerA);
    dispatcher->AddEventListener(kHit, Probe("b"), &ownerB);
    dispatcher->SendEvent(kHit, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // Nobody listens to kHeal, so there is no handler to send to and nothing is raised.
    EXPECT_NO_THROW(dispatcher->SendEvent(kHeal, 5));
    // The listeners take an int and the event carries a float. The types are not converted; the
    // mismatch is raised as an error.
    EXPECT_TRUE(Contains(Raised([&] { dispatcher->SendEvent(kHit, 1.5f); }), "Invalid event data type: 10"));

    // The failed send is over: a removal now is immediate and pools the record.
    dispatcher->RemoveAllListenerByOwner(&ownerA);
    EXPECT_EQ(dispatcher->ListenerCount(kHit), 1);
    EXPECT_EQ(RegInfoPool(), (std::vector<int>{1, 1}));
}

TEST_F(ActorEventDispatcherTest, RepeatedAddIsFatalUnlessTheListenerWasMarkedDeleted) {
    EventHandler handler = Probe("h");
    dispatcher->AddEventListener(kHit, handler, &ownerA);
    EXPECT_TRUE(Contains(Raised([&] { dispatcher->AddEventListener(kHit, handler, &ownerA); }),
                         "AddEvent hashId repeated: 10"));

    // This runs after h in the same send. The removal only marks h's record, and the add finds
    // that marked record, warns and revives it instead of raising the repeated-add error.
    dispatcher->AddEventListener(kHit, EventHandler::Unique([&](int) {
                                     dispatcher->RemoveEventListener(kHit, handler);
                                     dispatcher->AddEventListener(kHit, handler, &ownerB); // revived, now owned by B
                                 }),
                                 &ownerA);
    dispatcher->SendEvent(kHit, 1);
    EXPECT_EQ(ConsoleTexts(LogType::Warning).size(), 1u);
    EXPECT_TRUE(Contains(ConsoleTexts(LogType::Warning)[0], "AddEvent hashId deleted, repeat add: 10"));
    EXPECT_EQ(dispatcher->ListenerCount(kHit), 2);

    calls.clear();
    // The revived record must have taken over its new owner, or h would survive this and be
    // called. The next send adds h once more from inside the other listener, but a listener added
    // during a send is not called by it.
    dispatcher->RemoveAllListenerByOwner(&ownerB);
    dispatcher->SendEvent(kHit, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActorEventDispatcherTest, OwnerRemovedDuringASendKeepsItsRecordsUntilTheSendEnds) {
    dispatcher->AddEventListener(kHit, EventHandler::Unique([&](int) {
                                     calls.push_back("remover");
                                     dispatcher->RemoveAllListenerByOwner(&ownerB);
                                 }),
                                 &ownerA);
    dispatcher->AddEventListener(kHit, Probe("b1"), &ownerB);
    dispatcher->AddEventListener(kHit, Probe("b2"), &ownerB);
    dispatcher->AddEventListener(kHeal, Probe("heal"), &ownerB); // not being sent: removed at once

    // The remover runs first and marks b1 and b2 while the walk is still on its way to them. The
    // heal record has another id, so nothing is walking its list and it can go immediately.
    dispatcher->SendEvent(kHit, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"})); // marked listeners are skipped
    EXPECT_TRUE(InfoLogged("delay delete eventId[10]"));
    EXPECT_EQ(dispatcher->ListenerCount(kHit), 1);
    EXPECT_EQ(dispatcher->ListenerCount(kHeal), 0);
    int removedLines = 0;
    // Counts the lines written when marked records are really dropped, one each for b1 and b2. The
    // shorter text checked above is also part of these lines.
    for (const auto& line : ConsoleTexts(LogType::Log))
        removedLines += Contains(line, "remove delay delete eventId[10]");
    EXPECT_EQ(removedLines, 2);
    // Four records were taken: b1, b2 and heal are back in the pool and the remover's is still in
    // use.
    EXPECT_EQ(RegInfoPool(), (std::vector<int>{3, 1}));

    // Unregistered from delayed deletion: a later removal in a send registers and logs again.
    console.clear();
    dispatcher->SendEvent(kHit, 1);
    // Owner B has no listeners left, so the remover marks nothing this time and neither kind of
    // line may appear.
    EXPECT_FALSE(InfoLogged("delay delete eventId[10]"));
}

TEST_F(ActorEventDispatcherTest, RemovalOutsideASendPoolsEveryMatchingRecord) {
    EventHandler handler = Probe("h");
    dispatcher->AddEventListener(kHit, handler, &ownerA);
    dispatcher->AddEventListener(kHit, Probe("other"), &ownerA);
    dispatcher->RemoveEventListener(kHit, handler);
    // One record is pooled and the one for "other" stays in use.
    EXPECT_EQ(RegInfoPool(), (std::vector<int>{1, 1}));
    dispatcher->SendEvent(kHit, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
}

TEST_F(ActorEventDispatcherTest, DestroyingAllListenersInsideASendStopsTheWalk) {
    // The listener destroys the list it is being called from and then adds to the same id. The
    // walk must notice this and touch neither the old records b and c nor the new one.
    dispatcher->AddEventListener(kHit, EventHandler::Unique([&](int) {
                                     calls.push_back("destroyer");
                                     dispatcher->DestroyAllEventListener();
                                     dispatcher->AddEventListener(kHit, Probe("new"), &ownerA);
                                 }),
                                 &ownerA);
    dispatcher->AddEventListener(kHit, Probe("b"), &ownerB);
    dispatcher->AddEventListener(kHit, Probe("c"), &ownerB);
    dispatcher->SendEvent(kHit, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroyer"}));
    // Only "new" is registered; it would first be called by another send.
    EXPECT_EQ(dispatcher->ListenerCount(kHit), 1);
}

TEST_F(ActorEventDispatcherTest, ReleasingTheDispatcherPoolsEveryRecord) {
    dispatcher->AddEventListener(kHit, Probe("a"), &ownerA);
    dispatcher->AddEventListener(kHeal, Probe("b"), &ownerA);
    MemoryPool::Release(dispatcher);
    EXPECT_EQ(RegInfoPool(), (std::vector<int>{2, 0}));
    // The pool returns the same object, now without listeners. Acquiring it here also gives the
    // release in TearDown something to match.
    EXPECT_EQ(MemoryPool::Acquire<ActorEventDispatcher>(), dispatcher);
    EXPECT_EQ(dispatcher->ListenerCount(kHit), 0);
}

} // namespace
