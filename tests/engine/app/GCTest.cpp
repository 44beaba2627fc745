/*
 * Checks what a collection does to assets whose bundle has gone and to assets whose bundle is
 * still loaded. Two bundles are built in memory and one asset is loaded from each; unloading the
 * first with false leaves its asset alive but ownerless until Collect runs.
 */
#include "engine/app/GC.h"

#include <gtest/gtest.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "tests/support/PlayerFixture.h"

namespace {

class GCTest : public test_support::PlayerFixture {};

TEST_F(GCTest, CollectFreesDetachedAssetsCountsAndTellsTheCaches) {
    engine::AssetBundleWriter writer("gc.bundle");
    writer.AddText("Assets/Kept.txt", "kept");
    writer.AddText("Assets/Detached.txt", "detached");
    engine::AssetBundleWriter other("gc-other.bundle");
    other.AddText("Assets/Live.txt", "live");
    engine::AssetBundle* unloaded = engine::AssetBundle::LoadFromMemory(writer.ToBytes());
    engine::AssetBundle* loaded = engine::AssetBundle::LoadFromMemory(other.ToBytes());
    ASSERT_NE(unloaded, nullptr);
    ASSERT_NE(loaded, nullptr);
    // These references do not keep their assets alive: once the asset is destroyed, the reference
    // compares equal to null.
    const engine::Ref<engine::TextAsset> detached(unloaded->LoadAsset<engine::TextAsset>("Assets/Detached.txt"));
    const engine::Ref<engine::TextAsset> live(loaded->LoadAsset<engine::TextAsset>("Assets/Live.txt"));
    unloaded->Unload(false);
    ASSERT_NE(detached, nullptr);

    int told = 0;
    auto handle = engine::GC::collecting().Add([&] { ++told; });
    // The counter is compared with its earlier value, since it may already have counted other
    // collections.
    const int before = engine::GC::CollectionCount();
    engine::GC::Collect();
    EXPECT_EQ(engine::GC::CollectionCount(), before + 1);
    EXPECT_EQ(detached, nullptr);
    EXPECT_NE(live, nullptr); // its bundle owns it
    EXPECT_EQ(told, 1);
    engine::GC::collecting().Remove(handle);
}

} // namespace
