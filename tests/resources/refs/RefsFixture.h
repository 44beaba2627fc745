/*
 * Builds a small package in memory and brings the framework up on it, so that tests can load
 * assets by the location constants. ArtContent sorts the assets into a UI, an art and a raw video
 * bundle; StartWithContent packs and installs them, loads the scene, runs a frame and then
 * initialises the package. That order matters, since each step uses what the one before it
 * produced. RecordsInUse reads the counts of the reference pool, with which tests check that
 * pooled records were returned.
 */
#pragma once
// Packed art content for the asset-reference, sprite-setter and script-loader tests (templates, sprites,
// atlases, materials, a texture, clips, a controller, a raw file), and a resource fixture whose framework
// scene also carries the ResourceExtComponent.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture.h"
#include "framework/memory/MemoryPool.h"
#include "resources/ResourceExtComponent.h"
#include "tests/resources/ResourceFixture.h"

namespace refs_test {

inline constexpr const char* kPanel = "Assets/Art/UI/Prefabs/Panel.prefab";
inline constexpr const char* kIconsAtlas = "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas";
inline constexpr const char* kGoldAtlas = "Assets/Art/UI/SpriteAtlases/gold.spriteatlas";
// The two sprite locations carry no file extension, unlike the other assets, and must be requested
// in just this form.
inline constexpr const char* kStar = "Assets/Art/Sprites/Star";
inline constexpr const char* kMoon = "Assets/Art/Sprites/Moon";
inline constexpr const char* kGlow = "Assets/Art/Materials/Glow.mat";
inline constexpr const char* kStone = "Assets/Art/Materials/Stone.mat";
inline constexpr const char* kBackground = "Assets/Art/Textures/Bg.png";
inline constexpr const char* kClick = "Assets/Art/Sounds/Click.mp3";
inline constexpr const char* kOpen = "Assets/Art/Anims/Open.anim";
inline constexpr const char* kController = "Assets/Art/Anims/Panel.controller";
inline constexpr const char* kIntro = "Assets/Art/Video/intro.mp4";
inline constexpr const char* kIntroBytes = "VIDEO-BYTES";

// The root has non-default offsets, scale and layer, so a test can tell whether an instance kept
// the template's values or was reset. The child gives it a nested object with a component of its
// own.
inline nlohmann::json PanelTemplate() {
    return nlohmann::json::parse(R"({"object": {
        "name": "Panel", "layer": 5,
        "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20],
                           "anchoredPosition": [7, 9], "localScale": [2, 2, 2] },
        "components": [ { "type": "engine.Image" } ],
        "children": [ { "name": "Icon", "rectTransform": { "sizeDelta": [10, 10] },
                        "components": [ { "type": "engine.Image" } ] } ] }})");
}

// Stores the payload as JSON text, so it suits the asset types described by JSON but not raw
// bytes.
inline assetpkg::BuildAsset Asset(std::string path, std::string type, nlohmann::json payload) {
    return {std::move(path), "", std::move(type), payload.dump(), {}};
}

inline assetpkg::PackageBuilder ArtContent() {
    assetpkg::PackageBuilder builder(resources_test::kPackage, resources_test::kVersion);
    assetpkg::BuildBundle ui;
    ui.Stem = "ui";
    ui.Assets.push_back(assetpkg::BuildAsset::Template(kPanel, PanelTemplate()));
    // Two sprites share one texture: gold covers 32 by 32 at the origin and gem 16 by 8 starting
    // at x 32, directly to its right.
    ui.Assets.push_back(Asset(
        kIconsAtlas, engine::SpriteAtlas::kBundleType,
        {{"texture", "icons"},
         {"sprites", {{{"name", "gold"}, {"rect", {0, 0, 32, 32}}}, {{"name", "gem"}, {"rect", {32, 0, 16, 8}}}}}}));
    // Repeats the sprite name gold with a size of 24 by 24 instead of 32 by 32, so the size tells
    // which atlas a sprite came from.
    ui.Assets.push_back(Asset(kGoldAtlas, engine::SpriteAtlas::kBundleType,
                              {{"sprites", {{{"name", "gold"}, {"rect", {0, 0, 24, 24}}}}}}));
    // Width and height differ, so a native size of 40 by 20 cannot be confused with a swapped or
    // default size.
    ui.Assets.push_back(Asset(kStar, engine::Sprite::kBundleType, {{"rect", {0, 0, 40, 20}}}));
    ui.Assets.push_back(Asset(kMoon, engine::Sprite::kBundleType, {{"rect", {0, 0, 12, 12}}}));
    builder.AddBundle(std::move(ui));

    assetpkg::BuildBundle art;
    art.Stem = "art";
    // The shader name is what tests read back to see that the payload reached the material.
    art.Assets.push_back(Asset(kGlow, engine::Material::kBundleType, {{"shader", "UI/Glow"}}));
    art.Assets.push_back(Asset(kStone, engine::Material::kBundleType, {{"shader", "Standard"}}));
    art.Assets.push_back(Asset(kBackground, engine::Texture2D::kBundleType, {{"width", 256}, {"height", 128}}));
    art.Assets.push_back(Asset(kClick, engine::AudioClip::kBundleType, {{"length", 0.25}}));
    art.Assets.push_back(Asset(kOpen, engine::AnimationClip::kBundleType, {{"length", 0.5}}));
    art.Assets.push_back(Asset(kController, engine::AnimatorController::kBundleType, {{"clips", {"Open"}}}));
    builder.AddBundle(std::move(art));

    assetpkg::BuildBundle video;
    video.Stem = "video";
    // A raw bundle carries the file's own bytes, here under the .mp4 extension, instead of JSON
    // descriptions.
    video.Kind = assetpkg::BundleKind::Raw;
    video.RawExtension = ".mp4";
    // Built directly and not through Asset, because dumping the text as JSON would put quotes
    // around the bytes.
    video.Assets.push_back({kIntro, "", engine::AssetBundle::kBinaryAssetType, kIntroBytes, {}});
    builder.AddBundle(std::move(video));
    return builder;
}

// Records of a reference-pool type in use (acquired and not released); 0 when the type has no pool.
inline int RecordsInUse(const std::string& typeName) {
    // Pools are found by type name, and a type without a pool is reported like one with nothing in
    // use, so callers can't tell the two apart.
    for (const auto& info : VovavAzurav::MemoryPool::GetAllMemoryPoolInfos()) {
        if (info.Type() == typeName) return info.UsingMemoryCount();
    }
    return 0;
}

class RefsFixture : public resources_test::ResourceFixture {
protected:
    // The framework scene with a ResourceExtComponent (`extensionSettings`) beside the resource module.
    static nlohmann::json ExtensionScene(const nlohmann::json& extensionSettings = nlohmann::json::object()) {
        nlohmann::json scene = FrameworkScene();
        nlohmann::json extension = {{"type", "ResourceExtComponent"}};
        // With no settings given the key is left out entirely, so the component runs on its own
        // defaults.
        if (!extensionSettings.empty()) extension["settings"] = extensionSettings;
        // Goes on the scene's first object, which must therefore already have a components array.
        scene["objects"][0]["components"].push_back(extension);
        return scene;
    }

    // Packs and ships the art content, starts the framework with the extension component and initialises the
    // default package; the test fails when any step does not succeed.
    void StartWithArt(const nlohmann::json& extensionSettings = nlohmann::json::object()) {
        StartWithContent(ArtContent(), extensionSettings);
    }
    // The same with other content.
    void StartWithContent(const assetpkg::PackageBuilder& content,
                          const nlohmann::json& extensionSettings = nlohmann::json::object()) {
        // The package is installed before the scene loads, so it is in place when the framework
        // components start.
        InstallBuiltIn(Pack(content));
        // A failed assertion here only leaves this function. Tests that call it from their body
        // have to check HasFailure before they go on.
        ASSERT_NE(LoadScene(ExtensionScene(extensionSettings)), nullptr);
        // The extension component becomes ready only after its first frame.
        RunFrames(1);
        FindResourceModule();
        ASSERT_NE(module, nullptr);
        ASSERT_NE(manager, nullptr);
        extension = VovavAzurav::ModuleSystem::GetModule<ResourceExtComponent>();
        ASSERT_NE(extension, nullptr);
        // The operation runs over frames; its result can be read only once Await has seen it
        // finish.
        auto init = module->InitPackage();
        ASSERT_TRUE(Await(init));
        ASSERT_NE(init.GetResult(), nullptr);
        ASSERT_EQ(init.GetResult()->Status(), assetpkg::OperationStatus::Succeeded) << init.GetResult()->Error();
    }

    // Frames until every load started so far has completed (bounded).
    void Settle(int frames = 3) { RunFrames(frames); }

    // Borrowed from the module system, and null until StartWithContent has found the component.
    ResourceExtComponent* extension = nullptr;
};

} // namespace refs_test
