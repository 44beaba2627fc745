/*
 * Tests the global event table: handlers are registered under an int id or a name and are called
 * with the arguments of a send when their parameter types match exactly. The main concern is
 * change during a dispatch: adds and removes made by a handler wait until the outermost dispatch
 * of that id ends, but the duplicate and missing checks already take them into account. The table
 * outlives each test and keeps handlers that capture locals by reference, so every test uses a
 * fresh id or a name of its own. Errors arrive as exceptions through the fatal log level set up by
 * the fixture.
 */
#include "framework/event/GameEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/event/EventTestSupport.h"

namespace {

using namespace VovavAzurav;

class GameEventTest : public event_test::EventFixture {
protected:
    // A zero-argument handler that journals `name`.
    EventHandler Probe(const std::string& name) {
        // Unique makes two probes of the same name different handlers, so only a copy of this
        // result can remove it.
        return EventHandler::Unique([this, name] { calls.push_back(name); });
    }
};

TEST_F(GameEventTest, SendReachesOnlyHandlersOfExactlyTheSentTypes) {
    const std::string name = "GameEventTest.SetMessage";
    std::vector<std::string> seen;
    // Three handlers with different parameter lists share one event, and each send reaches the one
    // whose list fits. A mismatch is skipped silently.
    GameEvent::AddEventListener(name, EventHandler::Unique([&](const std::string& text, float progress) {
                                    seen.push_back(text + "@" + std::to_string(progress));
                                }));
    GameEvent::AddEventListener(name, EventHandler::Unique([&](int) { seen.push_back("int"); }));
    GameEvent::AddEventListener(name, EventHandler::Unique([&] { seen.push_back("none"); }));

    GameEvent::Send(name, std::string("loading"), 0.5f);
    GameEvent::Send(name, "literal", 0.25f);        // a literal is sent as a text
    GameEvent::Send(name, std::string("wrong"), 1); // an int progress reaches nobody
    GameEvent::Send(name, 1.0);                     // a double is not an int
    GameEvent::Send(name);
    GameEvent::Send(RuntimeId::ToRuntimeId(name), 3); // the name's id is the same event

    // Six sends leave four entries, since the int progress and the lone double match nobody.
    // std::to_string prints six decimals, hence 0.500000.
    EXPECT_EQ(seen, (std::vector<std::string>{"loading@0.500000", "literal@0.250000", "none", "int"}));
}

TEST_F(GameEventTest, HandlersRunInRegistrationOrderAndUnknownIdsAreIgnored) {
    const int id = FreshId();
    for (const char* n : {"a", "b", "c"})
        GameEvent::AddEventListener(id, Probe(n));
    GameEvent::Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // Neither sending to an id without handlers nor removing from it is an error. A missing
    // handler becomes fatal only once the id is known, as the next test shows.
    EXPECT_NO_THROW(GameEvent::Send(FreshId(), 1, 2));
    EXPECT_NO_THROW(GameEvent::RemoveEventListener(FreshId(), Probe("x")));
}

TEST_F(GameEventTest, RepeatedAddAndMissingRemoveAreFatal) {
    const int id = FreshId();
    const std::string name = "GameEventTest.Named";
    EventHandler handler = Probe("h");
    EXPECT_TRUE(GameEvent::AddEventListener(id, handler));
    EXPECT_TRUE(Contains(Raised([&] { GameEvent::AddEventListener(id, handler); }), "Repeated Add Handler"));
    GameEvent::Send(id);
    // The refused add must not leave a second copy behind, or "h" would be journalled twice.
    EXPECT_EQ(calls.size(), 1u); // the first registration stays, once

    GameEvent::AddEventListener(name, handler);
    GameEvent::RemoveEventListener(name, handler);
    // An event registered by name has that name in the error text, while one known only by a
    // number shows an empty name there.
    EXPECT_TRUE(Contains(Raised([&] { GameEvent::RemoveEventListener(name, handler); }),
                         "Delete handle failed, not exist, EventId: " + name));
    GameEvent::RemoveEventListener(id, handler);
    const std::string numeric = Raised([&] { GameEvent::RemoveEventListener(id, handler); });
    EXPECT_TRUE(Contains(numeric, "Delete handle failed, not exist, EventId: <")) << numeric; // no name: empty

    // The Try form reports the same missing handler with false and raises nothing.
    EXPECT_FALSE(GameEvent::TryRemoveEventListener(id, handler));
}

TEST_F(GameEventTest, ChangesDuringADispatchApplyAfterIt) {
    const int id = FreshId();
    EventHandler late = Probe("late");
    EventHandler added = Probe("added");
    // Declared before it is assigned because the lambda captures it by reference in order to
    // remove itself.
    EventHandler self;
    self = EventHandler::Unique([&] {
        calls.push_back("self");
        GameEvent::RemoveEventListener(id, self);
        GameEvent::RemoveEventListener(id, late); // removed, but its turn still comes in this dispatch
        GameEvent::AddEventListener(id, added);   // first called by the next send
    });
    GameEvent::AddEventListener(id, self);
    GameEvent::AddEventListener(id, late);

    // The dispatch goes through the handlers it started with: late still runs after its removal,
    // and added waits although it was registered before the end.
    GameEvent::Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "late"}));
    calls.clear();
    // Both removals and the add have applied by now, so only added is left.
    GameEvent::Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(GameEventTest, RemovingAndReaddingDuringADispatchKeepsOneRegistration) {
    const int id = FreshId();
    EventHandler target = Probe("target");
    EventHandler pendingTwice = Probe("pending");
    bool first = true;
    GameEvent::AddEventListener(id, target);
    GameEvent::AddEventListener(id, EventHandler::Unique([&] {
                                    // The handler runs again in the second send. Without this
                                    // guard it would change the registrations a second time.
                                    if (!first) return;
                                    first = false;
                                    GameEvent::RemoveEventListener(id, target);
                                    // The pending removal has to count for this check, or the add
                                    // would be refused as a repeat.
                                    EXPECT_TRUE(GameEvent::AddEventListener(id, target));
                                    // A handler pending addition is already there for the duplicate check.
                                    EXPECT_TRUE(GameEvent::AddEventListener(id, pendingTwice));
                                    EXPECT_TRUE(Contains(Raised([&] { GameEvent::AddEventListener(id, pendingTwice); }),
                                                         "Repeated Add Handler"));
                                    // Removing what will not be there is not queued, so it cannot swallow a later
                                    // re-add.
                                    GameEvent::RemoveEventListener(id, pendingTwice);
                                    // This second removal finds nothing to take away. If it were
                                    // queued all the same, it could cancel the add on the next
                                    // line.
                                    GameEvent::RemoveEventListener(id, pendingTwice);
                                    EXPECT_TRUE(GameEvent::AddEventListener(id, pendingTwice));
                                }));
    GameEvent::Send(id);
    calls.clear();
    GameEvent::Send(id);
    // Sorted because the order of the two is not under test, only that each is called exactly
    // once.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"pending", "target"}));
}

TEST_F(GameEventTest, AThrowingHandlerStillEndsTheDispatch) {
    const int id = FreshId();
    EventHandler added = Probe("added");
    EventHandler removed = Probe("removed");
    bool fail = true;
    GameEvent::AddEventListener(id, removed);
    GameEvent::AddEventListener(id, EventHandler::Unique([&] {
                                    // Lets the same handler pass quietly in the later send, after
                                    // it has thrown once.
                                    if (!fail) return;
                                    GameEvent::AddEventListener(id, added);
                                    GameEvent::RemoveEventListener(id, removed);
                                    throw std::runtime_error("handler failed");
                                }));

    // The handler's own exception reaches the sender unchanged, and the dispatch must still be
    // closed on the way out.
    EXPECT_EQ(Raised([&] { GameEvent::Send(id); }), "handler failed");
    fail = false;
    calls.clear();
    // No dispatch runs any more: a handler added now is live at once, and the pending changes of the
    // failed dispatch have applied.
    GameEvent::AddEventListener(id, Probe("afterwards"));
    // The refusal proves that the add queued before the throw has become a registration.
    EXPECT_TRUE(Contains(Raised([&] { GameEvent::AddEventListener(id, added); }), "Repeated Add Handler"));
    GameEvent::Send(id);
    // "removed" is missing because its queued removal applied too, and "added" comes before
    // "afterwards" because it was registered earlier.
    EXPECT_EQ(calls, (std::vector<std::string>{"added", "afterwards"}));
}

TEST_F(GameEventTest, NestedDispatchKeepsChangesPendingUntilTheOutermostEnds) {
    const int id = FreshId();
    EventHandler added = Probe("added");
    int depth = 0;
    GameEvent::AddEventListener(id, EventHandler::Unique([&] {
                                    calls.push_back("outer" + std::to_string(depth));
                                    // The test uses the old value and then increments: the outer
                                    // call sees 0 and goes on, the nested one sees 1 and returns,
                                    // which stops the recursion.
                                    if (depth++ > 0) return;
                                    GameEvent::Send(id); // nested
                                    // The nested send has ended here but the outer one has not, so
                                    // this add must still be held back. Were the end of the nested
                                    // send taken for the end of the dispatch, added would go live
                                    // in the middle of the outer walk.
                                    GameEvent::AddEventListener(id, added);
                                }));
    GameEvent::AddEventListener(id, Probe("tail"));
    GameEvent::Send(id);
    // In order: the outer handler, the same handler nested, the nested tail, then the outer tail.
    // "added" appears in neither walk.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "tail", "tail"}));
}

TEST_F(GameEventTest, SixArgumentsAndHandlerObjectsAreDelivered) {
    const int id = FreshId();
    int sum = 0;
    GameEvent::AddEventListener(
        id, EventHandler::Unique([&](int a, int b, int c, int d, int e, int f) { sum = a + b + c + d + e + f; }));
    EventHandler received;
    // A handler can itself be an argument. It is delivered as a value and not called, and the
    // six-int listener on the same id is passed over for this send.
    GameEvent::AddEventListener(id, EventHandler::Unique([&](const EventHandler& h) { received = h; }));
    EventHandler payload = Probe("payload");
    GameEvent::Send(id, 1, 2, 3, 4, 5, 6);
    GameEvent::Send(id, payload);
    EXPECT_EQ(sum, 21);
    // The delivered copy keeps the identity of payload, so the receiver could use it to add or
    // remove that handler.
    EXPECT_TRUE(received == payload);
}

} // namespace
