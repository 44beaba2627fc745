/*
 * Tests a dictionary that holds several values per key in one shared linked list. Each key owns a
 * run of value nodes followed by a terminal node, and looking up a key yields a range from the
 * first value to that terminal. The tests add and remove values, then follow node links across the
 * ends of runs to see that neighbouring keys stay intact. Ranges are snapshots of node pointers,
 * so they are fetched again after a removal that can move the start of a run.
 */
#include "framework/collections/VovavAzuravMultiDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VovavAzurav::VovavAzuravException;
using Multi = VovavAzurav::VovavAzuravMultiDictionary<std::string, int>;

std::vector<int> Values(const Multi::Range& range) { return {range.begin(), range.end()}; }

// k gets 1 and 2, j gets 3: the list is 1, 2, terminal, 3, terminal.
class VovavAzuravMultiDictionaryTest : public testing::Test {
protected:
    void SetUp() override {
        dictionary.Add("k", 1);
        dictionary.Add("k", 2);
        dictionary.Add("j", 3);
    }
    Multi dictionary;
};

TEST_F(VovavAzuravMultiDictionaryTest, KeepsEachKeysValuesInOneRunBeforeItsTerminal) {
    const auto k = dictionary["k"];
    const auto j = dictionary["j"];
    EXPECT_EQ(Values(k), (std::vector<int>{1, 2}));
    EXPECT_EQ(Values(j), (std::vector<int>{3}));
    // The terminal carries a default value, 0 for int. It is a real node in the list but no value
    // of the key, so the range leaves it out.
    EXPECT_EQ(k.Terminal()->Value(), 0);
    EXPECT_EQ(k.Terminal()->Next(), j.First()) << "runs follow in first-added order";
    EXPECT_EQ(j.Terminal()->Next(), nullptr);
    EXPECT_EQ(dictionary.Count(), 2u);
    // The new value goes in just before k's terminal, not at the end of the whole list, which
    // belongs to j by now.
    dictionary.Add("k", 4);
    EXPECT_EQ(Values(dictionary["k"]), (std::vector<int>{1, 2, 4}));
    // Both ends are the same nodes as before, so the range k taken earlier now covers the added 4
    // too.
    EXPECT_EQ(dictionary["k"], k) << "adding to a run leaves its range as it was";
}

TEST_F(VovavAzuravMultiDictionaryTest, RemovingValuesMovesTheRangeThenDropsTheKey) {
    EXPECT_TRUE(dictionary.Remove("k", 1));
    // Value 1 was the first node of the run, so the stored range has to move its start to 2. A
    // range fetched before the removal would still point at the removed node.
    const auto k = dictionary["k"];
    EXPECT_EQ(Values(k), (std::vector<int>{2}));
    EXPECT_EQ(k.First()->Value(), 2);

    EXPECT_TRUE(dictionary.Remove("k", 2));
    EXPECT_FALSE(dictionary.Contains("k"));
    EXPECT_EQ(dictionary.Count(), 1u);
    const auto j = dictionary["j"];
    // With k's run gone completely, j's first value is the head of the list. A leftover terminal
    // would appear here as its predecessor.
    EXPECT_EQ(j.First()->Previous(), nullptr) << "k's terminal left with its last value";
    EXPECT_EQ(Values(j), (std::vector<int>{3}));
}

TEST_F(VovavAzuravMultiDictionaryTest, RemovesAValueFromTheMiddleOfARun) {
    dictionary.Add("k", 5);
    EXPECT_TRUE(dictionary.Remove("k", 2));
    EXPECT_EQ(Values(dictionary["k"]), (std::vector<int>{1, 5}));
    // The search must stop at k's terminal. Running on through the shared list would find and
    // remove the 3 of the next run.
    EXPECT_FALSE(dictionary.Remove("k", 3)) << "3 belongs to j";
    EXPECT_FALSE(dictionary.Remove("none", 1));
    EXPECT_TRUE(dictionary.Contains("j", 3));
    EXPECT_FALSE(dictionary.Contains("k", 3));
}

TEST_F(VovavAzuravMultiDictionaryTest, AbsentKeyGivesAnInvalidRange) {
    const auto range = dictionary["none"];
    EXPECT_FALSE(range.IsValid());
    EXPECT_EQ(range.Count(), 0u);
    try {
        range.begin();
        FAIL() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Range is invalid.");
    }
    Multi::Range found;
    EXPECT_FALSE(dictionary.TryGetValue("none", found));
    EXPECT_TRUE(dictionary.TryGetValue("j", found));
    EXPECT_EQ(Values(found), (std::vector<int>{3}));
}

TEST_F(VovavAzuravMultiDictionaryTest, RemoveAllTakesTheRunAndItsTerminal) {
    EXPECT_TRUE(dictionary.RemoveAll("k"));
    EXPECT_FALSE(dictionary.RemoveAll("k"));
    EXPECT_EQ(dictionary["j"].First()->Previous(), nullptr);
    dictionary.Add("k", 7);
    EXPECT_EQ(Values(dictionary["k"]), (std::vector<int>{7}));
    // A key that is added again gets a new run at the end, so k now follows j although it came
    // first originally.
    EXPECT_EQ(dictionary["j"].Terminal()->Next(), dictionary["k"].First());
}

TEST_F(VovavAzuravMultiDictionaryTest, ClearEmptiesEverythingAndEnumeratesNothing) {
    int pairs = 0;
    // Two values for k and one for j give 3. An empty key would add 100, so a wrong key cannot
    // hide behind the right count.
    for (const auto& [key, range] : dictionary)
        pairs += static_cast<int>(range.Count()) + (key.empty() ? 100 : 0);
    EXPECT_EQ(pairs, 3);
    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0u);
    EXPECT_EQ(dictionary.begin(), dictionary.end());
    dictionary.Add("n", 9);
    EXPECT_EQ(Values(dictionary["n"]), (std::vector<int>{9}));
}

} // namespace
