/*
 * Checks that a range made of two list nodes is half open: it covers the first node and stops
 * before the terminal. Each case keeps the node pointers returned by AddLast and wraps two of
 * them, then walks, counts and searches the range. Pairs that cannot form a range throw at
 * construction.
 */
#include "framework/collections/VovavAzuravLinkedListRange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using VovavAzurav::VovavAzuravException;
using List = VovavAzurav::VovavAzuravLinkedList<int>;
using Range = VovavAzurav::VovavAzuravLinkedListRange<int>;

TEST(VovavAzuravLinkedListRange, CoversFirstUpToTheTerminal) {
    List list;
    auto* a = list.AddLast(1);
    list.AddLast(2);
    auto* terminal = list.AddLast(3);
    list.AddLast(4);
    const Range range(a, terminal);
    EXPECT_TRUE(range.IsValid());
    EXPECT_EQ(range.Count(), 2u);
    EXPECT_EQ(std::vector<int>(range.begin(), range.end()), (std::vector<int>{1, 2}));
    EXPECT_TRUE(range.Contains(2));
    EXPECT_FALSE(range.Contains(3));
    // enumerating again starts over at First
    EXPECT_EQ(*range.begin(), 1);
}

TEST(VovavAzuravLinkedListRange, StopsAtTheEndOfTheListWithoutMeetingTheTerminal) {
    List list;
    // The terminal stands before first, so a forward walk from 5 never meets it and ends after the
    // last node, 6.
    auto* terminal = list.AddLast(0);
    auto* first = list.AddLast(5);
    list.AddLast(6);
    const Range range(first, terminal);
    EXPECT_EQ(std::vector<int>(range.begin(), range.end()), (std::vector<int>{5, 6}));
    EXPECT_EQ(range.Count(), 2u);
}

TEST(VovavAzuravLinkedListRange, InvalidRangesAreRefused) {
    List list;
    auto* node = list.AddLast(1);
    struct Case {
        List::Node* first;
        List::Node* terminal;
    };
    // A null at either end is refused, and so is one node used as both ends, although that would
    // describe an empty run.
    for (const Case& c : {Case{nullptr, node}, Case{node, nullptr}, Case{node, node}, Case{nullptr, nullptr}}) {
        try {
            Range range(c.first, c.terminal);
            ADD_FAILURE() << "expected an exception";
        } catch (const VovavAzuravException& e) {
            EXPECT_STREQ(e.what(), "Range is invalid.");
        }
    }
    // Default construction is not refused: such a range counts zero and contains nothing, and only
    // walking it throws.
    const Range empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_FALSE(empty.Contains(0));
    EXPECT_THROW(empty.begin(), VovavAzuravException);
}

} // namespace
