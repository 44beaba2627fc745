/*
 * Exercises a doubly linked list that keeps removed nodes in a cache and reuses them for later
 * adds. Values enter by plain value or inside a node supplied by unique_ptr, and both kinds end up
 * in the same cache on removal. The tests hold on to raw node pointers and compare addresses to
 * prove reuse, and they read the list in both directions to check the links. Misuse is recognised
 * by the text of the exception.
 */
#include "framework/collections/VovavAzuravLinkedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VovavAzurav::VovavAzuravException;
using List = VovavAzurav::VovavAzuravLinkedList<std::string>;

std::vector<std::string> Values(const List& list) { return {list.begin(), list.end()}; }

// Follows Previous() from Last() to null, so a wrong back link shows up even when forward
// iteration looks right.
std::vector<std::string> ValuesBackwards(const List& list) {
    std::vector<std::string> values;
    for (auto* node = list.Last(); node != nullptr; node = node->Previous())
        values.push_back(node->Value());
    return values;
}

// Fails both when nothing is thrown and when the text differs. Exceptions of another type are not
// caught here and fail the test by themselves.
void ExpectMessage(const auto& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "expected " << message;
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(VovavAzuravLinkedList, RemovedNodeIsReusedByTheNextAdd) {
    List list;
    // Adding to an empty cache creates a node without passing it through the cache, so the count
    // stays at 0 for both adds.
    list.AddLast("A");
    EXPECT_EQ(list.CachedNodeCount(), 0u);
    list.AddLast("B");
    EXPECT_EQ(list.CachedNodeCount(), 0u);
    auto* nodeOfA = list.First();
    EXPECT_TRUE(list.Remove("A"));
    EXPECT_EQ(list.CachedNodeCount(), 1u);
    // Reading through nodeOfA after the removal works because the node is cached and not freed.
    // Its value is reset and its owning list is cleared.
    EXPECT_EQ(nodeOfA->Value(), "") << "a cached node keeps no value";
    EXPECT_EQ(nodeOfA->List(), nullptr);
    auto* nodeOfC = list.AddLast("C");
    EXPECT_EQ(list.CachedNodeCount(), 0u);
    EXPECT_EQ(nodeOfC, nodeOfA);
    EXPECT_EQ(Values(list), (std::vector<std::string>{"B", "C"}));
}

TEST(VovavAzuravLinkedList, CacheHandsOutTheOldestNodeFirst) {
    List list;
    auto* first = list.AddLast("1");
    auto* second = list.AddLast("2");
    list.Remove(first);
    list.Remove(second);
    // The cache is a queue: first was removed before second, so it comes back first. The third add
    // finds the cache empty and gets a node that must still name this list as its owner.
    EXPECT_EQ(list.AddFirst("x"), first);
    EXPECT_EQ(list.AddFirst("y"), second);
    EXPECT_EQ(list.AddFirst("z")->List(), &list);
}

TEST(VovavAzuravLinkedList, InsertsNextToNodesBothWays) {
    List list;
    auto* b = list.AddLast("B");
    list.AddFirst("A");
    list.AddAfter(b, "D");
    // At this point the list is A, B, D, so inserting before Last() puts C between B and D.
    list.AddBefore(list.Last(), "C");
    list.AddAfter(list.Last(), std::make_unique<List::Node>("E"));
    list.AddFirst(std::make_unique<List::Node>("0"));
    EXPECT_EQ(Values(list), (std::vector<std::string>{"0", "A", "B", "C", "D", "E"}));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<std::string>{"E", "D", "C", "B", "A", "0"}));
    EXPECT_EQ(list.Count(), 6u);
    EXPECT_EQ(list.First()->Previous(), nullptr);
    EXPECT_EQ(list.Last()->Next(), nullptr);
}

TEST(VovavAzuravLinkedList, SuppliedNodeIsRecycledWhenRemoved) {
    List list;
    auto* node = list.AddLast(std::make_unique<List::Node>("own"));
    EXPECT_EQ(list.CachedNodeCount(), 0u);
    // The list took ownership of the supplied node, so removal may cache it, and the next add
    // returns the very same address.
    list.RemoveLast();
    EXPECT_EQ(list.CachedNodeCount(), 1u);
    EXPECT_EQ(list.AddLast("again"), node);
}

TEST(VovavAzuravLinkedList, FindsFirstAndLastEqualValues) {
    List list;
    auto* first = list.AddLast("x");
    list.AddLast("y");
    auto* last = list.AddLast("x");
    EXPECT_EQ(list.Find("x"), first);
    EXPECT_EQ(list.FindLast("x"), last);
    EXPECT_EQ(list.Find("none"), nullptr);
    EXPECT_TRUE(list.Contains("y"));
    EXPECT_FALSE(list.Remove("none"));
    // Removal by value takes only the first match: x, y, x becomes y, x.
    EXPECT_TRUE(list.Remove("x"));
    EXPECT_EQ(Values(list), (std::vector<std::string>{"y", "x"}));
}

TEST(VovavAzuravLinkedList, ClearMovesEveryNodeToTheCache) {
    List list;
    for (const char* v : {"a", "b", "c"})
        list.Add(v);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.CachedNodeCount(), 3u);
    // After this call earlier node pointers must not be used. The add that follows shows that the
    // list works on with an empty cache.
    list.ClearCachedNodes();
    EXPECT_EQ(list.CachedNodeCount(), 0u);
    list.AddLast("d");
    EXPECT_EQ(Values(list), (std::vector<std::string>{"d"}));
}

TEST(VovavAzuravLinkedList, CopiesValuesIntoAnArray) {
    List list;
    list.AddLast("a");
    list.AddLast("b");
    std::vector<std::string> array(3, "-");
    // Index 1 leaves slot 0 alone and fills slots 1 and 2. Starting at 2 would need slots 2 and 3,
    // one more than the array has.
    list.CopyTo(array, 1);
    EXPECT_EQ(array, (std::vector<std::string>{"-", "a", "b"}));
    EXPECT_THROW(list.CopyTo(array, 2), std::out_of_range);
}

TEST(VovavAzuravLinkedList, MisuseIsRefused) {
    List list;
    List other;
    // This node is linked, but into another list, so every operation on list must refuse it.
    auto* foreign = other.AddLast("f");
    ExpectMessage([&] { list.RemoveFirst(); }, "First is invalid.");
    ExpectMessage([&] { list.RemoveLast(); }, "Last is invalid.");
    ExpectMessage([&] { list.Remove(foreign); }, "Node is invalid.");
    ExpectMessage([&] { list.AddAfter(foreign, "x"); }, "Node is invalid.");
    ExpectMessage([&] { list.AddBefore(nullptr, "x"); }, "Node is invalid.");
    ExpectMessage([&] { list.AddLast(std::unique_ptr<List::Node>()); }, "Node is invalid.");
    // A refused call changes neither list: nothing was added here and the foreign node is still in
    // its own.
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(other.Count(), 1u);
}

} // namespace
