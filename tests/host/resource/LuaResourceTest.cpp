/*
 * Checks how LuaResource turns short paths into asset locations, keeps layer roots, and delivers
 * loaded assets to callbacks. The path tests call static functions and need no engine. The load
 * tests start the art scene, issue a load and run frames until either the callback has fired or
 * the failure of its routine shows up in `unobserved`. They then run two more frames, so that a
 * second or unwanted callback would be noticed. Spawn counts tell whether an instance was handed
 * back.
 */
#include "host/LuaResource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "resources/AssetsReference.h"
#include "tests/host/resource/ScriptFixture.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::LogType;
using host_resource_test::ScriptFixture;

// ---- paths ------------------------------------------------------------------------------------------------

TEST(LuaResourcePaths, FullPathPutsTheRootInFrontAndTheFoldersExtensionBehind) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // The root goes in front unless the path already contains it, then the extension of a
    // recognised folder goes behind unless the path already contains that. "UI/Prefabs/Login"
    // becomes "Assets/Art/UI/Prefabs/Login", names /Prefabs/ and so ends in ".prefab". Fonts adds
    // no extension. Position in the path does not matter when two folders match: Textures beats
    // Prefabs while standing first, and Materials beats Prefabs while standing second.
    const Case cases[] = {
        {"UI/Prefabs/Login", "Assets/Art/UI/Prefabs/Login.prefab"},
        {"Assets/Art/UI/Textures/bg.png", "Assets/Art/UI/Textures/bg.png"},
        {"UI/Fonts/main", "Assets/Art/UI/Fonts/main"},
        {"Audio/Sounds/click.mp3", "Assets/Art/Audio/Sounds/click.mp3"},
        {"Audio/Sounds/click", "Assets/Art/Audio/Sounds/click.mp3"},
        {"Fx/Materials/glow", "Assets/Art/Fx/Materials/glow.mat"},
        {"UI/Atlases/common", "Assets/Art/UI/Atlases/common.png"},
        {"Assets/Art/UI/Textures/bg", "Assets/Art/UI/Textures/bg.png"},
        // The extension anywhere in the path counts as present.
        {"UI/Prefabs/a.prefab.bak/Item", "Assets/Art/UI/Prefabs/a.prefab.bak/Item"},
        // The first folder of the list that the path names decides.
        {"UI/Textures/Prefabs/x", "Assets/Art/UI/Textures/Prefabs/x.png"},
        {"UI/Prefabs/Materials/x", "Assets/Art/UI/Prefabs/Materials/x.mat"},
        // Folder names are matched with their leading '/' (the root's own counts) and exactly.
        {"Prefabs/Login", "Assets/Art/Prefabs/Login.prefab"},
        {"UI/SpriteAtlases/icons", "Assets/Art/UI/SpriteAtlases/icons"},
        {"UI/prefabs/Login", "Assets/Art/UI/prefabs/Login"},
        {"", "Assets/Art/"},
        {"Other/Assets/Art/UI/Prefabs/x", "Other/Assets/Art/UI/Prefabs/x.prefab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaResource::FullPath(c.path), c.expected) << c.path;
}

TEST(LuaResourcePaths, AtlasAndSpriteNamesOfTheTwoSpriteLoads) {
    // The same path gives different atlases in the two loads, so each row holds both results side
    // by side.
    struct Case {
        const char* path;
        const char* syncAtlas; // LoadSprite: atlas and sprite share the file name
        const char* syncSprite;
        const char* asyncAtlas; // LoadSpriteAsync: the folder is the atlas, the file the sprite
        const char* asyncSprite;
    };
    // The two loads also strip names differently. The synchronous one drops the last extension
    // whatever it is: "a.png.png" gives "a.png" and "b.jpg" gives "b". The asynchronous one reacts
    // to ".png" only, and to more than the last one: "a.png.png" gives "a" while "b.jpg" stays
    // whole. Of a deep path, only the last folder counts.
    const Case cases[] = {
        {"UI/Icons/gold.png", "Assets/Art/UI/SpriteAtlases/gold.spriteatlas", "gold",
         "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas", "gold"},
        {"Far/Away/Common/Icons/gem", "Assets/Art/UI/SpriteAtlases/gem.spriteatlas", "gem",
         "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas", "gem"},
        {"Icons/a.png.png", "Assets/Art/UI/SpriteAtlases/a.png.spriteatlas", "a.png",
         "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas", "a"},
        {"Icons/b.jpg", "Assets/Art/UI/SpriteAtlases/b.spriteatlas", "b",
         "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas", "b.jpg"},
        {"Icons/", "Assets/Art/UI/SpriteAtlases/.spriteatlas", "", "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LuaResource::SpriteAtlasLocation(c.path), c.syncAtlas) << c.path;
        EXPECT_EQ(LuaResource::FileNameWithoutExtension(c.path), c.syncSprite) << c.path;
        EXPECT_EQ(LuaResource::SpriteAtlasLocationAsync(c.path), c.asyncAtlas) << c.path;
        EXPECT_EQ(LuaResource::SpriteNameAsync(c.path), c.asyncSprite) << c.path;
    }
    // Without a folder the synchronous form still works, since it needs the file name alone. The
    // asynchronous forms have no folder segment to read and throw.
    EXPECT_EQ(LuaResource::SpriteAtlasLocation("gold.png"), "Assets/Art/UI/SpriteAtlases/gold.spriteatlas");
    EXPECT_THROW(LuaResource::SpriteAtlasLocationAsync("gold.png"), std::out_of_range);
    EXPECT_THROW(LuaResource::SpriteNameAsync(""), std::out_of_range);
}

// ---- layer roots and placement ------------------------------------------------------------------------------

class LuaResourceTest : public ScriptFixture {};

TEST_F(LuaResourceTest, LayerRootsAreKeptPerSceneAndSlot) {
    LuaResource& loader = LuaResource::Instance();
    auto* first = GameObject::Create("First")->transform();
    auto* second = GameObject::Create("Second")->transform();
    loader.InitLayer("Main", 3, first);
    // Registering the same scene and slot again replaces the earlier root.
    loader.InitLayer("Main", 3, second);
    EXPECT_EQ(loader.LayerRoot("Main", 3), second);
    EXPECT_EQ(loader.LayerRoot("Main", 2), nullptr);
    EXPECT_EQ(loader.LayerRoot("Other", 3), nullptr);
    EXPECT_TRUE(loader.HasScene("Main"));
    EXPECT_FALSE(loader.HasScene("Other"));
    loader.InitLayer("Main", 9, first);
    EXPECT_EQ(loader.LayerRoot("Main", 9), first);
    // Slots run from 0 to 9. Registering outside that range throws and leaves no entry for a new
    // scene, whereas reading outside it just returns null.
    EXPECT_THROW(loader.InitLayer("Main", 10, first), std::out_of_range);
    EXPECT_THROW(loader.InitLayer("Fresh", -1, first), std::out_of_range);
    EXPECT_FALSE(loader.HasScene("Fresh"));
    EXPECT_EQ(loader.LayerRoot("Main", 10), nullptr);
    // A destroyed root reads as null, and the slot does not fall back to the root it had replaced.
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(loader.LayerRoot("Main", 3), nullptr);
}

TEST_F(LuaResourceTest, ResetObjectPutsPlacementAndRectOffsetsBack) {
    GameObject* go = GameObject::CreateWithRect("Panel");
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    // With anchors at the parent's corners the offsets are insets from its edges: 5 left, 6
    // bottom, 7 right and 8 top. Zero offsets therefore mean that the panel fills its parent.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({5, 6});
    rect->SetOffsetMax({-7, -8});
    rect->SetLocalScale({2, 3, 4});
    // A quarter turn about the z axis.
    rect->SetLocalRotation({0, 0, 0.7071f, 0.7071f});
    LuaResource::ResetObject(rect);
    EXPECT_EQ(rect->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(rect->localRotation(), engine::Quaternion());
    EXPECT_EQ(rect->offsetMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->offsetMax(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->localPosition().x, 0);
    // A transform without a rect has no offsets, so only the common placement is reset.
    GameObject* plain = GameObject::Create("Plain");
    plain->transform()->SetLocalPosition({1, 2, 3});
    LuaResource::ResetObject(plain->transform());
    EXPECT_EQ(plain->transform()->localPosition(), engine::Vector3(0, 0, 0));
    // Null is accepted and does nothing.
    LuaResource::ResetObject(nullptr);
}

TEST_F(LuaResourceTest, AUITemplateArrivesRenamedUnderItsLayerRootResetAndHidden) {
    StartWithArt();
    // A fatal assertion inside a helper returns from that helper alone, so the test has to stop
    // itself when startup has failed.
    ASSERT_FALSE(HasFailure());
    auto* root = GameObject::CreateWithRect("UIRoot");
    LuaResource::Instance().InitLayer("Game", 2, root->transform());
    // Collecting the results in a list, not in a single pointer, makes a repeated callback
    // visible.
    std::vector<engine::Object*> received;
    LuaResource::Instance().LoadUIPrefabAsync("UI/Prefabs/Panel", "Game", 2,
                                              [&](engine::Object* obj) { received.push_back(obj); });
    ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
    RunFrames(2);
    ASSERT_EQ(received.size(), 1u);
    auto* panel = dynamic_cast<GameObject*>(received[0]);
    ASSERT_NE(panel, nullptr);
    // The layer load gives the instance the plain asset name; LoadUIObjectAsync leaves it as
    // "Panel(Clone)".
    EXPECT_EQ(panel->Name(), "Panel");
    EXPECT_EQ(panel->transform()->parent(), root->transform());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->transform()->localScale(), engine::Vector3(1, 1, 1));
    auto* rect = static_cast<engine::RectTransform*>(panel->transform());
    EXPECT_EQ(rect->offsetMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->offsetMax(), engine::Vector2(0, 0));
    EXPECT_NE(panel->GetComponent<VovavAzurav::AssetsReference>(), nullptr);
    EXPECT_EQ(SpawnCount(refs_test::kPanel), 1);
    // Destroy takes effect with the frame, so one frame has to run before the spawn count can drop
    // to 0.
    engine::Object::Destroy(panel);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(refs_test::kPanel), 0);
}

TEST_F(LuaResourceTest, AMissingLayerRootLogsHandsTheInstanceBackAndCallsNothing) {
    StartWithArt();
    ASSERT_FALSE(HasFailure());
    auto* root = GameObject::Create("UIRoot");
    LuaResource::Instance().InitLayer("Game", 2, root->transform());
    int calls = 0;
    auto count = [&](engine::Object*) { ++calls; };
    LuaResource::Instance().LoadUIPrefabAsync("UI/Prefabs/Panel", "Game", 4, count); // that slot is empty
    // No callback will come, so the error message is the sign that the load has finished.
    ASSERT_TRUE(RunUntil([&] { return Logged(LogType::Error, "Panel layer is error"); }));
    RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);
    EXPECT_EQ(SpawnCount(refs_test::kPanel), 0);

    // A scene never registered, and a layer outside 0 to 9: the same hand-back, then the routine fails.
    LuaResource::Instance().LoadUIPrefabAsync("UI/Prefabs/Panel", "Nowhere", 2, count);
    // The scene "Game" is registered here, so it is the layer number that fails. The checks by
    // index below rely on the two routines failing in the order in which they were started.
    LuaResource::Instance().LoadUIPrefabAsync("UI/Prefabs/Panel", "Game", 12, count);
    ASSERT_TRUE(RunUntil([&] { return unobserved.size() >= 2; }));
    RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(unobserved[0].find("Nowhere"), std::string::npos);
    EXPECT_NE(unobserved[1].find("Layer 12"), std::string::npos);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);
    EXPECT_EQ(SpawnCount(refs_test::kPanel), 0);
}

// ---- typed loads --------------------------------------------------------------------------------------------

TEST_F(LuaResourceTest, EachLoadCallsBackOnceWithItsAsset) {
    StartWithArt();
    ASSERT_FALSE(HasFailure());
    using Load = void (LuaResource::*)(std::string_view, LuaResource::LoadCallback);
    // Loads sharing one signature are listed as member function pointers, so the same checks run
    // for each of them.
    struct Case {
        Load load;
        const char* path;
        const char* expectedName; // the asset's name, which is its location (or the sprite's name)
        const engine::Type* expectedType;
    };
    const Case cases[] = {
        {&LuaResource::LoadTextureAsync, "Textures/Bg", refs_test::kBackground, &engine::TypeOf<engine::Texture2D>()},
        {&LuaResource::LoadMaterialAsync, "Materials/Glow", refs_test::kGlow, &engine::TypeOf<engine::Material>()},
        {&LuaResource::LoadAudioClipAsync, "Sounds/Click", refs_test::kClick, &engine::TypeOf<engine::AudioClip>()},
        {&LuaResource::LoadAnimClipAsync, "Assets/Art/Anims/Open.anim", refs_test::kOpen,
         &engine::TypeOf<engine::AnimationClip>()},
        {&LuaResource::LoadAnimControllerAsync, "Anims/Panel.controller", refs_test::kController,
         &engine::TypeOf<engine::AnimatorController>()},
        {&LuaResource::LoadSpriteAsync, "Art/Icons/gem.png", "gem", &engine::TypeOf<engine::Sprite>()},
        {&LuaResource::LoadSprite, "Whatever/gold.png", "gold", &engine::TypeOf<engine::Sprite>()},
        {&LuaResource::LoadUIObjectAsync, "UI/Prefabs/Panel", "Panel(Clone)", &engine::TypeOf<GameObject>()},
    };
    // One load at a time: the next starts only after the previous one has called back and two
    // further frames have passed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<engine::Object*> received;
        (LuaResource::Instance().*c.load)(c.path, [&](engine::Object* obj) { received.push_back(obj); });
        ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
        RunFrames(2);
        ASSERT_EQ(received.size(), 1u);
        ASSERT_NE(received[0], nullptr);
        EXPECT_EQ(received[0]->Name(), c.expectedName);
        // Types are compared by address, which demands the exact type and would not accept a base
        // class.
        EXPECT_EQ(&received[0]->GetType(), c.expectedType);
    }
    // The synchronous sprite load picks the atlas named like the file, not the folder.
    engine::Sprite* gold = nullptr;
    LuaResource::Instance().LoadSprite("Icons/gold",
                                       [&](engine::Object* obj) { gold = static_cast<engine::Sprite*>(obj); });
    // The callback runs inside LoadSprite, so the sprite is there without running a frame.
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->rect().width, 24); // gold.spriteatlas, not Icons.spriteatlas
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(LuaResourceTest, LoadsThatFindNothingCallBackWithNothingOrEndTheRoutine) {
    StartWithArt();
    ASSERT_FALSE(HasFailure());
    std::vector<engine::Object*> received;
    auto record = [&](engine::Object* obj) { received.push_back(obj); };
    // A sprite missing from its atlas reaches the callback as nothing.
    LuaResource::Instance().LoadSpriteAsync("UI/Icons/silver.png", record);
    // Started second, yet it calls back before it returns, while the asynchronous load still waits
    // for frames.
    LuaResource::Instance().LoadSprite("UI/Icons/gold.png", [&](engine::Object* obj) { received.push_back(obj); });
    ASSERT_TRUE(RunUntil([&] { return received.size() >= 2; }));
    EXPECT_NE(received[0], nullptr); // the synchronous one first
    EXPECT_EQ(received[1], nullptr);

    // A missing atlas or asset ends its routine: no callback.
    received.clear();
    LuaResource::Instance().LoadSpriteAsync("UI/Nothing/gold.png", record);
    LuaResource::Instance().LoadTextureAsync("Textures/Missing", record);
    LuaResource::Instance().LoadUIObjectAsync("UI/Prefabs/Missing", record);
    // These routines report only through `unobserved`, so the wait counts failures: one for each
    // of the three loads.
    ASSERT_TRUE(RunUntil([&] { return unobserved.size() >= 3; }));
    RunFrames(2);
    EXPECT_TRUE(received.empty());
    // The synchronous load raises to its caller.
    EXPECT_THROW(LuaResource::Instance().LoadSprite("UI/Icons/silver.png", record), VovavAzurav::VovavAzuravException);
    // The missing folder is found while the path is taken apart, so this throws from the call
    // itself and not later from a routine.
    EXPECT_THROW(LuaResource::Instance().LoadSpriteAsync("gold.png", record), std::out_of_range);
    EXPECT_TRUE(received.empty());
}

TEST_F(LuaResourceTest, AVideoLoadHandsOverTheLocalFile) {
    StartWithArt();
    ASSERT_FALSE(HasFailure());
    // Being optional, it tells a callback that has not come yet from one that delivered an empty
    // path.
    std::optional<std::string> path;
    LuaResource::Instance().LoadVideoAsync(refs_test::kIntro, [&](const std::string& local) { path = local; });
    ASSERT_TRUE(RunUntil([&] { return path.has_value(); }));
    // Binary mode keeps line ends untranslated, so the bytes can be compared exactly.
    std::ifstream file(*path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, refs_test::kIntroBytes);
}

TEST_F(LuaResourceTest, WithoutAResourceModuleEveryLoadRaisesAtOnce) {
    // No framework scene here.
    int calls = 0;
    auto count = [&](engine::Object*) { ++calls; };
    // Wrapped in closures because the signatures differ: the video load takes a string callback
    // and the layer load takes a scene and a slot. No layer is registered here, which does not
    // matter, as the module is missed before any layer is looked up.
    const std::vector<std::function<void()>> loads = {
        [&] { LuaResource::Instance().LoadSprite("UI/Icons/gold.png", count); },
        [&] { LuaResource::Instance().LoadSpriteAsync("UI/Icons/gold.png", count); },
        [&] { LuaResource::Instance().LoadTextureAsync("Textures/Bg", count); },
        [&] { LuaResource::Instance().LoadUIObjectAsync("UI/Prefabs/Panel", count); },
        [&] { LuaResource::Instance().LoadUIPrefabAsync("UI/Prefabs/Panel", "Game", 0, count); },
        [&] { LuaResource::Instance().LoadVideoAsync(refs_test::kIntro, [&](const std::string&) { ++calls; }); },
    };
    for (const auto& load : loads) {
        // Caught by hand so that the message can be compared as well as the type. ADD_FAILURE is
        // reached only if the load returns normally.
        try {
            load();
            ADD_FAILURE() << "no exception";
        } catch (const VovavAzurav::VovavAzuravException& e) {
            EXPECT_STREQ(e.what(), "Resource component is invalid.");
        }
    }
    // Gives a routine that was started in spite of the exception the chance to call back and be
    // counted.
    RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Messages(LogType::Error).empty());
}

} // namespace
