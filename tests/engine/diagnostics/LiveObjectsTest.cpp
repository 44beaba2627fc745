/*
 * Checks the walk over live engine objects, asked for by C++ type or by registered name. Each test
 * creates objects of kinds private to this suite, asks for a kind and compares the names found.
 * Ownership stays with the test's smart pointers and stack blocks, so an object can be destroyed
 * for the engine while its memory remains, or be gone entirely. Built-in kinds are checked for
 * membership only, because the player fixture's own scene also contributes objects.
 */
#include "engine/diagnostics/LiveObjects.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/diagnostics/Profiler.h"
#include "tests/support/PlayerFixture.h"

namespace diagnostics_test {

// Kinds only this suite makes, so that the walk's result is exactly what a test created.
class WalkedAsset : public engine::Object {
    ENGINE_TYPE(WalkedAsset)
public:
    using Object::Object;
};
class WalkedSubAsset final : public WalkedAsset {
    ENGINE_TYPE(WalkedSubAsset)
public:
    using WalkedAsset::WalkedAsset;
};

} // namespace diagnostics_test

// The text given here is the key that the string form of FindObjectsOfType looks up, and the last
// argument links each kind to its base. That link must match the C++ inheritance for a search on
// the base to be expected to return subkinds.
ENGINE_REGISTER_TYPE(diagnostics_test::WalkedAsset, "engine_test.WalkedAsset", engine::Object)
ENGINE_REGISTER_TYPE(diagnostics_test::WalkedSubAsset, "engine_test.WalkedSubAsset", diagnostics_test::WalkedAsset)

namespace diagnostics_test {
namespace {

using engine::LiveObjects;
using engine::Object;

// Keeps the order of the input, so comparing the result checks order as well as membership. It
// dereferences each pointer, so call it before any of the objects is deleted.
std::vector<std::string> Names(const std::vector<Object*>& objects) {
    std::vector<std::string> names;
    for (const Object* object : objects)
        names.push_back(object->Name());
    return names;
}

class LiveObjectsTest : public test_support::PlayerFixture {};

TEST_F(LiveObjectsTest, FindsEveryLiveObjectOfAKindAndItsSubkindsInCreationOrder) {
    // The names are out of alphabetical order and the subkind comes first, so a result sorted by
    // name or grouped by kind would not match "b", "a", "c".
    auto b = std::make_unique<WalkedSubAsset>("b");
    auto a = std::make_unique<WalkedAsset>("a");
    auto c = std::make_unique<WalkedAsset>("c");
    EXPECT_EQ(Names(LiveObjects::FindObjectsOfType<WalkedAsset>()), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(Names(LiveObjects::FindObjectsOfType<WalkedSubAsset>()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Names(LiveObjects::FindObjectsOfType("engine_test.WalkedSubAsset")), (std::vector<std::string>{"b"}));

    // The "every object" kind sees them too, beside the scene's own objects.
    const std::vector<Object*> all = LiveObjects::FindObjectsOfType<Object>();
    EXPECT_NE(std::find(all.begin(), all.end(), a.get()), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), engine::SceneManager::GetActiveScene()), all.end());
}

TEST_F(LiveObjectsTest, LeavesOutDestroyedAndDeletedObjects) {
    auto kept = std::make_unique<WalkedAsset>("kept");
    auto marked = std::make_unique<WalkedAsset>("marked");
    Object::DestroyImmediate(marked.get()); // dead for every handle, still allocated by its owner
    { WalkedAsset gone("gone"); }
    engine::GameObject* go = engine::GameObject::Create("walked");
    // "marked" was destroyed, "gone" ended with its block and the game object is of another kind,
    // which leaves one name.
    EXPECT_EQ(Names(LiveObjects::FindObjectsOfType<WalkedAsset>()), (std::vector<std::string>{"kept"}));

    const auto gameObjects = LiveObjects::FindObjectsOfType<engine::GameObject>();
    EXPECT_NE(std::find(gameObjects.begin(), gameObjects.end(), go), gameObjects.end());
    Object::DestroyImmediate(go);
    const auto after = LiveObjects::FindObjectsOfType<engine::GameObject>();
    // After the destroy, `go` is only compared as an address and must not be dereferenced.
    EXPECT_EQ(std::find(after.begin(), after.end(), go), after.end());
}

TEST_F(LiveObjectsTest, AnUnregisteredKindFindsNothing) {
    auto a = std::make_unique<WalkedAsset>("a");
    EXPECT_TRUE(LiveObjects::FindObjectsOfType("engine.Mesh").empty());
    EXPECT_TRUE(LiveObjects::FindObjectsOfType("").empty());
}

} // namespace
} // namespace diagnostics_test
