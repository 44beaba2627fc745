/*
 * Checks a value key made of a runtime type and an optional name: when two keys are equal, how
 * they print and how they act in a hash map. A null type is refused when passed in, but default
 * construction can still produce one, which compares normally and throws only when printed.
 */
#include "framework/base/TypeNamePair.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "framework/base/VovavAzuravException.h"

namespace {

using VovavAzurav::TypeNamePair;
using VovavAzurav::VovavAzuravException;

const engine::Type* ObjectType() { return &engine::TypeOf<engine::Object>(); }
const engine::Type* ReflectedType() { return &engine::TypeOf<engine::Reflected>(); }

// Demands both the exception type and its exact message; an exception of another type passes
// through and fails the test on its own.
void ExpectInvalidType(const auto& action) {
    try {
        action();
        ADD_FAILURE() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Type is invalid.");
    }
}

TEST(TypeNamePair, EmptyNameEqualsTypeAloneAndShowsTheFullName) {
    const TypeNamePair alone(ObjectType());
    const TypeNamePair empty(ObjectType(), "");
    // A null C string counts as no name, just like an empty one.
    const char* nullName = nullptr;
    const TypeNamePair nulled(ObjectType(), nullName);
    EXPECT_EQ(alone, empty);
    EXPECT_EQ(alone, nulled);
    EXPECT_EQ(alone.Hash(), empty.Hash());
    EXPECT_EQ(empty.Name(), "");
    EXPECT_EQ(empty.ToString(), "engine.Object");
}

TEST(TypeNamePair, NameFollowsTheTypeAfterAFullStop) {
    EXPECT_EQ(TypeNamePair(ObjectType(), "x").ToString(), "engine.Object.x");
    EXPECT_EQ(TypeNamePair(ObjectType(), std::string("名字")).ToString(), "engine.Object.名字");
}

TEST(TypeNamePair, DiffersByTypeOrByOrdinalName) {
    // Names compare with case, so "x" and "X" are different keys.
    EXPECT_NE(TypeNamePair(ObjectType(), "x"), TypeNamePair(ObjectType(), "X"));
    EXPECT_NE(TypeNamePair(ObjectType(), "x"), TypeNamePair(ReflectedType(), "x"));
}

TEST(TypeNamePair, KeysAHashMap) {
    std::unordered_map<TypeNamePair, int> map;
    map[TypeNamePair(ObjectType())] = 1;
    map[TypeNamePair(ObjectType(), "a")] = 2;
    // The empty name makes this the same key as the type alone, so 3 overwrites 1 and three writes
    // leave two entries.
    map[TypeNamePair(ObjectType(), std::string_view(""))] = 3;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(TypeNamePair(ObjectType())), 3);
}

TEST(TypeNamePair, NullTypeIsInvalid) {
    ExpectInvalidType([] { TypeNamePair pair(nullptr); });
    ExpectInvalidType([] { TypeNamePair pair(nullptr, "x"); });
    ExpectInvalidType([] { TypeNamePair().ToString(); });
    EXPECT_EQ(TypeNamePair(), TypeNamePair());
}

} // namespace
