/*
 * Checks a dictionary that can also be read by index, in insertion order, and a sorted variant
 * whose indices follow key order. Failed calls are followed by a look at both keys and values,
 * since the two must stay in step.
 */
#include "framework/collections/VovavAzuravDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VovavAzurav::VovavAzuravException;
using Dictionary = VovavAzurav::VovavAzuravDictionary<std::string, int>;
using Sorted = VovavAzurav::VovavAzuravSortedDictionary<int, std::string>;

TEST(VovavAzuravDictionary, KeepsKeysInInsertionOrder) {
    Dictionary d;
    d.Add("b", 1);
    d.Add("a", 2);
    d.Set("c", 3);
    // Writing to an existing key replaces its value but keeps its place, so "a" stays at index 1.
    d.Set("a", 20);
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d.Count(), 3u);
    EXPECT_EQ(d.GetKey(1), "a");
    EXPECT_EQ(d.GetValueByIndex(1), 20);
    d.SetValue(0, 10);
    EXPECT_EQ(d["b"], 10);
    // Three keys give the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(d.GetKey(3), std::out_of_range);
}

TEST(VovavAzuravDictionary, DuplicateAddChangesNothing) {
    Dictionary d;
    d.Add("a", 1);
    try {
        d.Add("a", 2);
        FAIL() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Key is already exist.");
    }
    // Checking the key list as well would reveal a refused Add that had already appended its key.
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(d["a"], 1);
}

TEST(VovavAzuravDictionary, MissingKeysAndRemoval) {
    Dictionary d;
    d.Add("a", 1);
    d.Add("b", 2);
    // Unlike std::map, reading a missing key throws and inserts nothing.
    EXPECT_THROW(d["x"], VovavAzuravException);
    int value = -1;
    EXPECT_FALSE(d.TryGetValue("x", value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(d.Remove("a"));
    EXPECT_FALSE(d.Remove("a"));
    EXPECT_FALSE(d.ContainsKey("a"));
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"b"}));
    d.Clear();
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_FALSE(d.ContainsKey("b"));
}

TEST(VovavAzuravSortedDictionary, KeepsKeysSortedWhateverTheWayTheyCome) {
    Sorted d;
    d.Add(3, "c");
    d.Add(1, "a");
    d.Set(2, "b"); // a new key through the indexed write goes through the sorting Add
    EXPECT_EQ(d.GetKey(0), 1);
    EXPECT_EQ(d.GetKey(2), 3);
    EXPECT_EQ(d.GetValueByIndex(1), "b");
    EXPECT_THROW(d.Add(2, "again"), VovavAzuravException);
    EXPECT_EQ(d.Keys(), (std::vector<int>{1, 2, 3}));
}

} // namespace
