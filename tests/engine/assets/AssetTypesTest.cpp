// The loadable asset types: each one from a bundle entry of its type, bad payloads refused with a reason,
// atlases owning their sprites, and the kind hierarchy that typed loads rely on.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::AssetBundle;
using engine::AssetBundleWriter;
using engine::LogType;

class AssetTypesTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        // Bundles are static state that would outlast the test, so they are unloaded together with
        // their assets before the base class tears the player down.
        AssetBundle::UnloadAllAssetBundles(true);
        PlayerFixture::TearDown();
    }
    // A bundle of one entry per (name, type, payload).
    AssetBundle* Bundle(const std::vector<std::array<std::string, 3>>& entries) {
        // Payloads are passed on unchecked. A malformed one still gives a usable bundle and is
        // refused only when its asset is loaded.
        AssetBundleWriter writer;
        for (const auto& [name, type, payload] : entries)
            writer.AddEntry(name, type, payload);
        return AssetBundle::LoadFromMemory(writer.ToBytes());
    }
};

TEST_F(AssetTypesTest, EachTypeLoadsFromAnEntryOfItsType) {
    AssetBundle* bundle = Bundle({
        {"tex", "engine.Texture2D", R"({"width": 2, "height": 1, "pixels": [4278190335, 16711935]})"},
        {"icon", "engine.Sprite", R"({"rect": [4, 8, 64, 32], "pivot": [0, 1], "pixelsPerUnit": 50, "texture": "ui"})"},
        {"atlas", "engine.SpriteAtlas",
         R"({"texture": "icons", "sprites": [{"name": "gold", "rect": [0, 0, 32, 32]},
                                            {"name": "gem", "rect": [32, 0, 16, 16], "texture": "gems"}]})"},
        {"mat", "engine.Material",
         R"({"shader": "UI/Glow", "color": [1, 0.5, 0], "texture": "glow", "floats": {"_Power": 2.5}})"},
        {"clip", "engine.AudioClip", R"({"length": 1.5, "frequency": 22050, "channels": 2})"},
        {"anim", "engine.AnimationClip", R"({"length": 0.5, "frameRate": 30, "loop": true})"},
        {"ctrl", "engine.AnimatorController", R"({"clips": ["Idle", "Run"], "defaultState": "Run"})"},
        {"empty", "engine.Material", ""},
    });
    ASSERT_NE(bundle, nullptr) << AssetBundle::LastError();

    auto* tex = bundle->LoadAsset<engine::Texture2D>("tex");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Name(), "tex");
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 1);
    // The pixels are given as decimal numbers in the payload: 4278190335 is 0xFF0000FF and
    // 16711935 is 0x00FF00FF.
    EXPECT_EQ(tex->GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(tex->GetPixel(1, 0), 0x00FF00FFu);
    // With a width of 2 the valid columns are 0 and 1, so column 2 lies outside and reads as 0.
    EXPECT_EQ(tex->GetPixel(2, 0), 0u);

    // NativeSize grows as pixelsPerUnit shrinks: at 50, the 64 by 32 rect gives 128 by 64. The
    // "gem" sprite below sets no pixelsPerUnit and keeps its 16 by 16.
    auto* icon = bundle->LoadAsset<engine::Sprite>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rect(), engine::Rect(4, 8, 64, 32));
    EXPECT_EQ(icon->pivot(), engine::Vector2(0, 1));
    EXPECT_EQ(icon->textureName(), "ui");
    // Twice the pixels per unit of the UI's reference: half the size on screen.
    EXPECT_EQ(icon->NativeSize(), engine::Vector2(128, 64));

    auto* atlas = bundle->LoadAsset<engine::SpriteAtlas>("atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    ASSERT_NE(atlas->GetSprite("gold"), nullptr);
    EXPECT_EQ(atlas->GetSprite("gold")->textureName(), "icons"); // the atlas's texture
    EXPECT_EQ(atlas->GetSprite("gem")->textureName(), "gems");   // its own
    EXPECT_EQ(atlas->GetSprite("gem")->NativeSize(), engine::Vector2(16, 16));
    EXPECT_EQ(atlas->GetSprite("Gold"), nullptr); // names are exact

    auto* mat = bundle->LoadAsset<engine::Material>("mat");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->shader(), "UI/Glow");
    // The payload lists three colour components, and the missing alpha becomes 1.
    EXPECT_EQ(mat->color(), engine::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(mat->mainTextureName(), "glow");
    EXPECT_EQ(mat->GetFloat("_Power"), 2.5f);
    // GetFloat returns an optional, so a property the material lacks can be told apart from one
    // set to 0.
    EXPECT_FALSE(mat->GetFloat("_Other").has_value());
    auto* plain = bundle->LoadAsset<engine::Material>("empty");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->shader(), engine::Material::kDefaultShader);
    EXPECT_EQ(plain->color(), engine::Color::White());

    auto* clip = bundle->LoadAsset<engine::AudioClip>("clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    // The count is per channel: 1.5 s at 22050 Hz gives 33075, and the two channels do not double
    // it.
    EXPECT_EQ(clip->samples(), 33075);

    auto* anim = bundle->LoadAsset<engine::AnimationClip>("anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->length(), 0.5f);
    EXPECT_FLOAT_EQ(anim->frameRate(), 30);
    EXPECT_TRUE(anim->isLooping());

    auto* ctrl = bundle->LoadAsset<engine::AnimatorController>("ctrl");
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->animationClipNames(), (std::vector<std::string>{"Idle", "Run"}));
    EXPECT_EQ(ctrl->defaultState(), "Run");
    // An entry that loads properly logs no error, so this covers all the loads above at once.
    EXPECT_TRUE(Messages(LogType::Error).empty());
}

TEST_F(AssetTypesTest, TypedLoadsAcceptBaseKindsAndRefuseOthers) {
    AssetBundle* bundle = Bundle({
        {"tex", "engine.Texture2D", R"({"width": 4, "height": 4})"},
        {"ctrl", "engine.AnimatorController", R"({"clips": ["Idle"]})"},
        {"icon", "engine.Sprite", "{}"},
    });
    ASSERT_NE(bundle, nullptr);
    auto* texture = bundle->LoadAsset<engine::Texture>("tex");
    ASSERT_NE(texture, nullptr);
    // Asking for the base or the derived type must hand out the same object, since the type only
    // filters the result and does not create a second copy.
    EXPECT_EQ(texture, bundle->LoadAsset<engine::Texture2D>("tex")); // one cached object
    auto* controller = bundle->LoadAsset<engine::RuntimeAnimatorController>("ctrl");
    ASSERT_NE(controller, nullptr);
    // The load returns the base type, which is cast down to reach defaultState. The payload names
    // no default state.
    EXPECT_EQ(static_cast<engine::AnimatorController*>(controller)->defaultState(), "Idle"); // the first clip
    EXPECT_EQ(bundle->LoadAsset<engine::Material>("tex"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<engine::Texture>("icon"), nullptr);
    // The untyped load succeeds, so the refusal just above came from the kind of the asset and not
    // from its payload.
    EXPECT_NE(bundle->LoadAsset("icon"), nullptr);
    EXPECT_TRUE(engine::Type::Find("engine.Texture")->IsAssignableFrom(*engine::Type::Find("engine.Texture2D")));

    auto request = bundle->LoadAssetAsync<engine::Texture>("tex");
    // One frame is enough for the asynchronous request to finish, and it yields the object that
    // the earlier loads already cached.
    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), texture);
}

TEST_F(AssetTypesTest, BadPayloadsAreRefusedNamingTheEntryAndTheField) {
    struct Case {
        const char* type;
        const char* payload;
        const char* reason;
    };
    // Several entries are valid JSON and break only a rule of their type: 2 by 2 needs four pixels
    // but gets three, a rect needs four numbers and no negative size, and a default state must be
    // one of the clips.
    const Case cases[] = {
        {"engine.Texture2D", "{not json", "the payload is not valid JSON"},
        {"engine.Texture2D", "[1, 2]", "the payload is not a JSON object"},
        {"engine.Texture2D", R"({"width": 2, "height": 2, "pixels": [1, 2, 3]})", "field 'pixels'"},
        {"engine.Texture2D", R"({"width": -1})", "field 'width'"},
        {"engine.Texture2D", R"({"width": 1.5})", "field 'width' must be an integer"},
        {"engine.Sprite", R"({"rect": [0, 0, 10]})", "field 'rect'"},
        {"engine.Sprite", R"({"rect": [0, 0, -4, 4]})", "field 'rect'"},
        {"engine.Sprite", R"({"pixelsPerUnit": 0})", "field 'pixelsPerUnit'"},
        {"engine.SpriteAtlas", R"({"sprites": {}})", "field 'sprites'"},
        {"engine.SpriteAtlas", R"({"sprites": [{"rect": [0, 0, 1, 1]}]})", "\"name\""},
        {"engine.SpriteAtlas", R"({"sprites": [{"name": "a"}, {"name": "a"}]})", "'a' is used twice"},
        {"engine.Material", R"({"color": "red"})", "field 'color'"},
        {"engine.Material", R"({"floats": {"_A": "x"}})", "field 'floats'"},
        {"engine.AudioClip", R"({"frequency": 0})", "field 'frequency'"},
        {"engine.AnimationClip", R"({"loop": 1})", "field 'loop' must be true or false"},
        {"engine.AnimatorController", R"({"clips": ["Idle"], "defaultState": "Jump"})", "field 'defaultState'"},
    };
    for (const Case& c : cases) {
        // The entry name is the same in each case, so a message left from the previous one could
        // satisfy the checks below.
        ClearLogs();
        AssetBundle* bundle = Bundle({{"Assets/Bad", c.type, c.payload}});
        ASSERT_NE(bundle, nullptr);
        // A refused payload gives null instead of a partly filled asset, and the log has to name
        // both the entry and the reason.
        EXPECT_EQ(bundle->LoadAsset("Assets/Bad"), nullptr) << c.payload;
        EXPECT_TRUE(Logged(LogType::Error, "Assets/Bad")) << c.payload;
        EXPECT_TRUE(Logged(LogType::Error, c.reason)) << c.payload;
        bundle->Unload(true);
    }
}

TEST_F(AssetTypesTest, AnAtlasOwnsItsSpritesUntilItGoes) {
    AssetBundle* bundle = Bundle({{"atlas", "engine.SpriteAtlas", R"({"sprites": [{"name": "a"}, {"name": "b"}]})"}});
    ASSERT_NE(bundle, nullptr);
    auto* atlas = bundle->LoadAsset<engine::SpriteAtlas>("atlas");
    ASSERT_NE(atlas, nullptr);
    // The reference only observes the sprite, which lets the test see when the atlas destroys it.
    engine::Ref<engine::Sprite> a(atlas->GetSprite("a"));
    ASSERT_EQ(atlas->GetSprites().size(), 2u);
    // GetSprites keeps the order of the payload, so index 1 is "b".
    EXPECT_EQ(atlas->GetSprites()[1]->Name(), "b");

    // A copy owns sprites of its own.
    engine::SpriteAtlas copy(*atlas);
    EXPECT_NE(copy.GetSprite("a"), a.Get());
    EXPECT_EQ(copy.GetSprite("a")->Name(), "a");

    // Replacing a sprite by name destroys the old one.
    engine::Sprite* replaced = atlas->AddSprite(std::make_unique<engine::Sprite>("a", engine::Rect(0, 0, 8, 8)));
    EXPECT_EQ(a, nullptr);
    engine::Ref<engine::Sprite> kept(replaced);
    // Unloading with true destroys the atlas, and its sprites go with it. The copy is a local
    // object outside the bundle, so its sprites remain.
    bundle->Unload(true);
    EXPECT_EQ(kept, nullptr);
    EXPECT_NE(copy.GetSprite("b"), nullptr);
}

} // namespace
