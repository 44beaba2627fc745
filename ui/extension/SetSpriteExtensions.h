#pragma once
// Sets a sprite from a resource location through the resource-extension component
// (GameModule::ResourceExt()), which loads it, tracks the assignment and gives the asset back later.

#include <string>

namespace engine {
class Image;
class SpriteRenderer;
} // namespace engine

class SetSpriteExtensions {
public:
    // Hands a sprite setter for `image` (with `setNativeSize`) and `location` to the component.
    static void SetSprite(engine::Image* image, const std::string& location, bool setNativeSize = false);
    // Hands a sprite setter for `spriteRenderer` and `location` to the component.
    static void SetSprite(engine::SpriteRenderer* spriteRenderer, const std::string& location);
};
