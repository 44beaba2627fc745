/*
 * Turns a target and a resource location into a SetSpriteObject and passes it to the resource
 * extension component as a request for an engine::Sprite. Both overloads keep no state; only the
 * image one carries a native-size flag.
 */
#include "ui/extension/SetSpriteExtensions.h"

#include "engine/assets/Sprite.h"
#include "framework/module/GameModule.h"
#include "resources/ResourceExtComponent.h"
#include "resources/SetSpriteObject.h"

void SetSpriteExtensions::SetSprite(engine::Image* image, const std::string& location, bool setNativeSize) {
    VovavAzurav::GameModule::ResourceExt()->SetAssetByResources<engine::Sprite>(
        SetSpriteObject::Create(image, location, setNativeSize));
}

void SetSpriteExtensions::SetSprite(engine::SpriteRenderer* spriteRenderer, const std::string& location) {
    VovavAzurav::GameModule::ResourceExt()->SetAssetByResources<engine::Sprite>(
        SetSpriteObject::Create(spriteRenderer, location));
}
