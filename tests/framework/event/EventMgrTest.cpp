/*
 * Tests a registry that maps full type names to interface objects, and the single registry reached
 * through GameEvent. Objects go in as pointers under a type's registered name or an explicit one,
 * and come out by interface type. The look-up goes by name first and then checks that the object
 * really has that interface.
 */
#include "framework/event/EventMgr.h"

#include <gtest/gtest.h>

#include "engine/core/Type.h"
#include "framework/event/GameEvent.h"

namespace event_test {
class IScoreEvents {
    ENGINE_INTERFACE(IScoreEvents)
public:
    virtual ~IScoreEvents() = default;
    virtual int Score() const = 0;
};
// Known to the type system, but no object is registered for it in the first test, so its look-up
// gives null.
class IUnregistered {
    ENGINE_INTERFACE(IUnregistered)
public:
    virtual ~IUnregistered() = default;
};
struct ScoreBoard : IScoreEvents {
    int Score() const override { return 7; }
};
// Never given a full name, so there is nothing to look it up by, and the result is null rather
// than an error.
struct NoFullName {};
} // namespace event_test

ENGINE_REGISTER_TYPE(event_test::IScoreEvents, "EventTest.IScoreEvents")
ENGINE_REGISTER_TYPE(event_test::IUnregistered, "EventTest.IUnregistered")

namespace {

using namespace VovavAzurav;
using namespace event_test;

TEST(EventMgrTest, InterfacesAreFoundByTheirFullName) {
    EventMgr manager;
    ScoreBoard board;
    manager.RegWrapInterface<IScoreEvents>(&board);
    ASSERT_NE(manager.GetInterface<IScoreEvents>(), nullptr);
    EXPECT_EQ(manager.GetInterface<IScoreEvents>()->Score(), 7);
    EXPECT_EQ(manager.GetInterface<IUnregistered>(), nullptr);
    EXPECT_EQ(manager.GetInterface<NoFullName>(), nullptr);
    // A second registration under a taken name throws, even for the same object.
    EXPECT_THROW(manager.RegWrapInterface<IScoreEvents>(&board), std::runtime_error);
    EXPECT_NO_THROW(manager.RegWrapInterface("", &board)); // ignored
}

TEST(EventMgrTest, NamedRegistrationChecksTheObjectTypeOnLookUp) {
    EventMgr manager;
    ScoreBoard board; // registered as its concrete class under the interface's name
    manager.RegWrapInterface("EventTest.IScoreEvents", &board);
    EXPECT_EQ(manager.GetInterface<IScoreEvents>(), &board);

    int notAnInterface = 0;
    manager.RegWrapInterface("EventTest.IUnregistered", &notAnInterface);
    // The name is found, but the int behind it cannot be turned into the interface, so this throws
    // instead of giving null.
    EXPECT_THROW(manager.GetInterface<IUnregistered>(), std::runtime_error);
    // The type is spelled out because nullptr gives nothing to deduce it from.
    manager.RegWrapInterface<ScoreBoard>("Null.Entry", nullptr);
}

TEST(EventMgrTest, GameEventKeepsOneManager) {
    EXPECT_EQ(&GameEvent::EventMgr(), &GameEvent::EventMgr());
    EXPECT_EQ(GameEvent::Get<IUnregistered>(), nullptr);
}

} // namespace
