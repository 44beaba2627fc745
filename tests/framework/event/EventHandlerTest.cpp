/*
 * Tests handlers as values that can be compared and asked which argument types they take. Equality
 * is what lets other code find a registered handler again, so the table covers each way to build
 * one and what makes two of them equal. Receiver is the target for bound methods, and its last
 * text shows that a call got through.
 */
#include "framework/event/EventHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VovavAzurav::EventHandler;

struct Receiver {
    void OnText(const std::string& text) { last = text; }
    void OnOther(const std::string& text) { last = "other " + text; }
    // Const methods need their own case because their pointer type differs from that of the other
    // two.
    void OnConst(int) const {}
    std::string last;
};

void FreeHandler(int) {}
void OtherFreeHandler(int) {}

TEST(EventHandlerTest, IdentityFollowsReceiverFunctionKeyAndParameterTypes) {
    Receiver a, b;
    int owner = 0;
    auto lambda = [](int) {};
    // Copies of this one handler are compared in the table; wrapping the same lambda again would
    // give a different identity.
    EventHandler unique = EventHandler::Unique(lambda);
    struct Case {
        const char* name;
        EventHandler left;
        EventHandler right;
        bool equal;
    };
    // A keyed handler is identified by owner, key and parameter types, not by its callable: two
    // different lambdas under key 1 are equal, but one taking a float is not. Unique handlers
    // equal only their own copies.
    const Case cases[] = {
        {"same receiver and method", EventHandler::Bind(&a, &Receiver::OnText),
         EventHandler::Bind(&a, &Receiver::OnText), true},
        {"other receiver", EventHandler::Bind(&a, &Receiver::OnText), EventHandler::Bind(&b, &Receiver::OnText), false},
        {"other method", EventHandler::Bind(&a, &Receiver::OnText), EventHandler::Bind(&a, &Receiver::OnOther), false},
        {"const method", EventHandler::Bind(&a, &Receiver::OnConst), EventHandler::Bind(&a, &Receiver::OnConst), true},
        {"same function", EventHandler::Function(&FreeHandler), EventHandler::Function(&FreeHandler), true},
        {"other function", EventHandler::Function(&FreeHandler), EventHandler::Function(&OtherFreeHandler), false},
        {"same key", EventHandler::Keyed(&owner, 1, lambda), EventHandler::Keyed(&owner, 1, [](int) {}), true},
        {"other key", EventHandler::Keyed(&owner, 1, lambda), EventHandler::Keyed(&owner, 2, lambda), false},
        {"same key, other types", EventHandler::Keyed(&owner, 1, lambda), EventHandler::Keyed(&owner, 1, [](float) {}),
         false},
        {"unique and its copy", unique, unique, true},
        {"two unique handlers", EventHandler::Unique(lambda), EventHandler::Unique(lambda), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
}

TEST(EventHandlerTest, ParameterTypesAreMatchedAfterDecay) {
    Receiver r;
    EventHandler handler = EventHandler::Bind(&r, &Receiver::OnText);
    // OnText takes a const reference, which decays to plain std::string before the comparison.
    EXPECT_TRUE(handler.Accepts<std::string>());
    EXPECT_TRUE(handler.Accepts<const char*>()); // texts sent as literals
    EXPECT_FALSE(handler.Accepts<int>());
    // The argument count matters too: an empty list does not match a handler with one parameter.
    EXPECT_FALSE(handler.Accepts<>());
    handler.Invoke(std::string("hello"));
    EXPECT_EQ(r.last, "hello");
    // A default handler holds nothing to call and tests false.
    EXPECT_FALSE(static_cast<bool>(EventHandler()));
}

} // namespace
