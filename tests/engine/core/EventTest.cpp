/*
 * Exercises the event list on its own, without a player or scene. Handlers append to a local list
 * or counter, which shows the call order and how the list behaves when it is changed, interrupted
 * by an exception or copied.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

TEST(Event, CallsHandlersInOrderAndRemovesByHandle) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    const auto a = event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_TRUE(event.Remove(a));
    // A handle works once, and 0 matches no handler, so it can stand for "not subscribed".
    EXPECT_FALSE(event.Remove(a));
    EXPECT_FALSE(event.Remove(0));
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, HandlerRemovedDuringInvokeIsNotCalledAndOneAddedWaits) {
    engine::Event<> event;
    std::vector<std::string> calls;
    // Captured by reference, because the first handler is added before this handle exists.
    engine::EventHandle second = 0;
    event.Add([&] {
        calls.push_back("first");
        event.Remove(second);
        event.Add([&] { calls.push_back("added"); });
    });
    second = event.Add([&] { calls.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event.Invoke();
    // The first handler adds one more "added" handler in this round too, but that one has to wait
    // again, so only the earlier one is heard.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, ExceptionLeavesTheListUsable) {
    engine::Event<> event;
    int calls = 0;
    const auto thrower = event.Add([] { throw std::runtime_error("boom"); });
    event.Add([&] { ++calls; });
    // Invoke passes the exception on and skips the later handlers, which is why calls is 1 and not
    // 2 at the end.
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    event.Remove(thrower);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, CopiesStartWithoutHandlers) {
    engine::Event<> event;
    event.Add([] {});
    const engine::Event<> copy(event);
    EXPECT_TRUE(copy.Empty());
    EXPECT_FALSE(event.Empty());
}

} // namespace
} // namespace engine_test
