// The scripts' view: loads through the bound LuaResource, pooled clones through PoolManager, destruction
// through NativeExtensions, and the Asset Pool's spawn counts afterwards.

#include <gtest/gtest.h>

#include "host/LuaResource.h"
#include "resources/AssetsReference.h"
#include "tests/host/resource/ScriptFixture.h"

namespace {

using engine::GameObject;
using engine::LogType;
using refs_test::kPanel;

class ScriptResourceTest : public host_resource_test::ScriptFixture {};

TEST_F(ScriptResourceTest, ScriptsLoadPoolAndDestroyAndEverySpawnComesBack) {
    StartWithArt();
    ASSERT_FALSE(HasFailure());
    GameObject::CreateWithRect("UIRoot");
    Run(R"(
        loader = LuaResource.Instance
        assert(rawequal(loader, LuaResource.Instance))
        assert(LuaResource.FullPath("UI/Prefabs/Panel") == "Assets/Art/UI/Prefabs/Panel.prefab")
        loader:InitLayer("Game", 1, GameObject.Find("UIRoot").transform)
        arrived = {}
        loader:LoadUIObjectAsync("UI/Prefabs/Panel", function(go) arrived.object = go end)
        loader:LoadUIPrefabAsync("UI/Prefabs/Panel", "Game", 1, function(go) arrived.placed = go end)
        loader:LoadSprite("UI/Icons/gold.png", function(sprite) arrived.sprite = sprite end)
        loader:LoadMaterialAsync("Materials/Glow", function(material) arrived.material = material end)
    )");
    ASSERT_TRUE(RunUntil([&] {
        return Eval<bool>("arrived.object ~= nil and arrived.placed ~= nil and arrived.material ~= nil")
            .value_or(false);
    }));
    EXPECT_EQ(Eval<std::string>("tostring(arrived.sprite)"), "gold (Sprite)");
    EXPECT_EQ(Eval<double>("arrived.sprite.width"), 24);
    EXPECT_EQ(Eval<bool>("NativeExtensions.AsSprite(arrived.sprite) == arrived.sprite"), true);
    EXPECT_EQ(Eval<std::string>("arrived.material.shader"), "UI/Glow");
    EXPECT_EQ(Eval<std::string>("arrived.placed.name"), "Panel");
    EXPECT_EQ(Eval<bool>("arrived.placed.activeSelf"), false);
    EXPECT_EQ(SpawnCount(kPanel), 2);

    // Clones pooled from an instance hold no spawn: only the two instances do.
    Run(R"(
        pm = PoolManager.Instance
        assert(pm:InitPool("panel", arrived.object, 2, PoolInflationType.DOUBLE, true))
        taken = {}
        for i = 1, 5 do taken[i] = pm:GetObjectFromPool("panel", true, 0) end
        for i = 1, 5 do assert(pm:Collect(taken[i])) end
    )");
    EXPECT_EQ(SpawnCount(kPanel), 2);

    Run(R"(
        NativeExtensions.Destroy(arrived.object)
        NativeExtensions.Destroy(arrived.placed)
        pm:ClearPool("panel")
    )");
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 0);
    EXPECT_EQ(Eval<bool>("arrived.object == nil and arrived.placed == nil"), false); // userdata of dead objects
    EXPECT_EQ(Eval<bool>("tostring(arrived.object) == 'GameObject (destroyed)'"), true);

    // The asset loads of the scripts keep their spawn while the asset pool lives (nothing gives them back).
    EXPECT_EQ(SpawnCount(refs_test::kGoldAtlas), 1);
    EXPECT_EQ(SpawnCount(refs_test::kGlow), 1);
    EXPECT_TRUE(Messages(LogType::Exception).empty());
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(ScriptResourceTest, ScriptErrorsOfTheLoaderReachTheCallingScript) {
    // Without a resource module, and with a path that has no folder part.
    EXPECT_NE(ErrorOf("LuaResource.Instance:LoadSprite('UI/Icons/gold.png', function() end)")
                  .find("Resource component is invalid."),
              std::string::npos);
    StartWithArt();
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(ErrorOf("LuaResource.Instance:LoadSpriteAsync('gold.png', function() end)").find("outside the bounds"),
              std::string::npos);
    EXPECT_NE(ErrorOf("LuaResource.Instance:InitLayer('Game', 10, nil)").find("Layer 10 is outside 0 to 9."),
              std::string::npos);
    EXPECT_NE(ErrorOf("LuaResource.Instance:LoadSprite('UI/Icons/silver.png', function() end)").find("is invalid."),
              std::string::npos);
    // A Lua error inside a callback ends that load's routine; it is reported, the next loads still run.
    Run(R"(
        LuaResource.Instance:LoadTextureAsync("Textures/Bg", function() error("boom") end)
        LuaResource.Instance:LoadAudioClipAsync("Sounds/Click", function(clip) heard = clip.length end)
    )");
    ASSERT_TRUE(RunUntil([&] { return Eval<bool>("heard ~= nil").value_or(false) && !unobserved.empty(); }));
    EXPECT_NE(unobserved[0].find("boom"), std::string::npos);
    EXPECT_EQ(Eval<double>("heard"), 0.25);
}

} // namespace
