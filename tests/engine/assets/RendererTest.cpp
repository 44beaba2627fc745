// What renderers and UI images show: shared materials, a renderer's own instance, sprite assets on images and
// their native size, and what a clone of the object keeps.

#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::Material;
using engine::Sprite;

class RendererTest : public test_support::PlayerFixture {};

TEST_F(RendererTest, AnOwnInstanceIsShownUntilAMaterialIsSetAndTravelsWithAClone) {
    Material shared("Stone");
    shared.SetFloat("_Gloss", 0.25f);
    auto* go = GameObject::Create("Rock");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->material(), nullptr);

    renderer->SetSharedMaterial(&shared);
    EXPECT_EQ(renderer->material(), &shared);
    EXPECT_FALSE(renderer->HasMaterialInstance());

    Material* own = renderer->InstantiateMaterial(shared);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shared);
    EXPECT_EQ(renderer->material(), own);
    EXPECT_EQ(renderer->sharedMaterial(), &shared); // the asset stays the shared one
    own->SetFloat("_Gloss", 0.75f);
    EXPECT_EQ(shared.GetFloat("_Gloss"), 0.25f);
    // An instance of the own instance replaces it safely.
    Material* again = renderer->InstantiateMaterial(*renderer->material());
    EXPECT_EQ(again->GetFloat("_Gloss"), 0.75f);

    GameObject* clone = engine::Instantiate(*go);
    auto* cloned = clone->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_TRUE(cloned->HasMaterialInstance());
    EXPECT_NE(cloned->material(), again);
    EXPECT_EQ(cloned->material()->GetFloat("_Gloss"), 0.75f);
    EXPECT_EQ(cloned->sharedMaterial(), &shared);

    engine::Ref<Material> instanceRef(again);
    renderer->SetMaterial(&shared);
    EXPECT_EQ(instanceRef, nullptr); // the own instance went with it
    EXPECT_EQ(renderer->material(), &shared);
}

TEST_F(RendererTest, SpriteRendererShowsItsSpriteUntilTheSpriteGoes) {
    auto sprite = std::make_unique<Sprite>("coin", engine::Rect(0, 0, 16, 16));
    auto* renderer = GameObject::Create("Coin")->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(sprite.get());
    EXPECT_EQ(renderer->sprite(), sprite.get());
    sprite.reset();
    EXPECT_EQ(renderer->sprite(), nullptr);
}

TEST_F(RendererTest, ImageShowsASpriteAssetByNameAndSizesToIt) {
    Sprite icon("icon", engine::Rect(0, 0, 48, 24));
    GameObject* go = GameObject::CreateWithRect("Icon");
    auto* image = go->AddComponent<engine::Image>();
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});

    image->SetSpriteAsset(&icon);
    EXPECT_EQ(image->spriteAsset(), &icon);
    EXPECT_EQ(image->sprite(), "icon");
    image->SetNativeSize();
    EXPECT_EQ(rect->anchorMax(), rect->anchorMin());
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(48, 24));

    // The same name keeps the asset; another name shows that sprite instead.
    image->SetSprite("icon");
    EXPECT_EQ(image->spriteAsset(), &icon);
    image->SetSprite("other");
    EXPECT_EQ(image->spriteAsset(), nullptr);
    EXPECT_EQ(image->sprite(), "other");

    image->SetSpriteAsset(nullptr);
    EXPECT_EQ(image->sprite(), "");
    rect->SetSizeDelta({5, 5});
    image->SetNativeSize(); // nothing to size to
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(5, 5));

    Material glow("Glow");
    image->SetMaterial(&glow);
    image->SetSpriteAsset(&icon);
    GameObject* clone = engine::Instantiate(*go);
    auto* clonedImage = clone->GetComponent<engine::Image>();
    EXPECT_EQ(clonedImage->spriteAsset(), &icon);
    EXPECT_EQ(clonedImage->material(), &glow);
}

TEST_F(RendererTest, ImageWithoutARectTransformKeepsItsSize) {
    Sprite icon("icon", engine::Rect(0, 0, 48, 24));
    auto* image = GameObject::Create("Plain")->AddComponent<engine::Image>();
    image->SetSpriteAsset(&icon);
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform(), nullptr);
    EXPECT_EQ(image->spriteAsset(), &icon);
}

} // namespace
