/*
 * Tests the delayed clean-up of assets: a request changes nothing until the next frame, which then
 * frees an asset whose bundle was unloaded and spares one whose bundle is still loaded. Ref
 * pointers watch both assets and turn null when theirs is freed.
 */
#include <gtest/gtest.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/scene/Resources.h"
#include "tests/support/PlayerFixture.h"

namespace {

class UnloadUnusedAssetsTest : public test_support::PlayerFixture {};

TEST_F(UnloadUnusedAssetsTest, CompletesOnTheNextFrameHavingFreedDetachedAssetsOnly) {
    engine::AssetBundleWriter writer("unused.bundle");
    writer.AddText("Assets/A.txt", "a");
    writer.AddText("Assets/B.txt", "b");
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(writer.ToBytes());
    ASSERT_NE(bundle, nullptr);
    const engine::Ref<engine::TextAsset> held(bundle->LoadAsset<engine::TextAsset>("Assets/A.txt"));
    engine::AssetBundleWriter gone("gone.bundle");
    gone.AddText("Assets/C.txt", "c");
    engine::AssetBundle* unloaded = engine::AssetBundle::LoadFromMemory(gone.ToBytes());
    const engine::Ref<engine::TextAsset> detached(unloaded->LoadAsset<engine::TextAsset>("Assets/C.txt"));
    // Passing false removes the bundle but leaves its loaded asset alive, now without an owner.
    // The Ref merely watches it and does not save it from the clean-up.
    unloaded->Unload(false);

    // The count may already include earlier calls, so the test compares the difference.
    const int before = engine::Resources::UnloadUnusedAssetsCount();
    auto first = engine::Resources::UnloadUnusedAssets();
    auto second = engine::Resources::UnloadUnusedAssets();
    ASSERT_NE(first, nullptr);
    // Two requests before the same frame get separate operations and both count, yet one frame
    // completes them together.
    EXPECT_NE(first, second);
    EXPECT_EQ(engine::Resources::UnloadUnusedAssetsCount(), before + 2);
    EXPECT_FALSE(first->isDone());
    EXPECT_NE(detached, nullptr); // nothing happens before the frame
    int completions = 0;
    first->completed.Add([&](engine::AsyncOperation*) { ++completions; });

    RunFrames(1);
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(second->isDone());
    EXPECT_TRUE(first->error().empty());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(detached, nullptr);
    EXPECT_NE(held, nullptr);
    RunFrames(1);
    EXPECT_EQ(completions, 1);
}

} // namespace
