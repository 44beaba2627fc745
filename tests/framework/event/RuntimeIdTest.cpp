/*
 * Checks that a new name gets the next number and keeps it, and that a number never given out
 * reads back as an empty string.
 */
#include "framework/event/RuntimeId.h"

#include <gtest/gtest.h>

namespace {

using VovavAzurav::RuntimeId;

TEST(RuntimeIdTest, NewNamesGetTheNextNumberAndKeepIt) {
    const int first = RuntimeId::ToRuntimeId("RuntimeIdTest.First");
    const int second = RuntimeId::ToRuntimeId("RuntimeIdTest.Second");
    EXPECT_GE(first, 1);
    // Holds only while nothing else registers a name between the two calls.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(RuntimeId::ToRuntimeId("RuntimeIdTest.First"), first);
    EXPECT_EQ(RuntimeId::ToString(second), "RuntimeIdTest.Second");
    EXPECT_EQ(RuntimeId::ToString(-5), "");
    EXPECT_EQ(RuntimeId::ToString(second + 1000), "");
}

} // namespace
