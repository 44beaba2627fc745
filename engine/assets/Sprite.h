#pragma once
// A sprite: a rectangle of a texture, shown by UI images and sprite renderers. Headless: the texture is
// named, not held.
//
// Bundle entry type "engine.Sprite", payload (every field optional):
//   { "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "texture": "icons" }
// A sprite atlas (SpriteAtlas.h) lists sprites in the same form, each with its "name".

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Sprite final : public Object {
    ENGINE_TYPE(Sprite)
public:
    static constexpr const char* kBundleType = "engine.Sprite";
    static constexpr float kDefaultPixelsPerUnit = 100;
    static constexpr Vector2 kDefaultPivot{0.5f, 0.5f};

    Sprite() = default;
    Sprite(std::string name, Rect rect, Vector2 pivot = kDefaultPivot, float pixelsPerUnit = kDefaultPixelsPerUnit,
           std::string textureName = {});

    // The sprite's part of its texture, in texture pixels.
    Rect rect() const { return m_rect; }
    // The sprite's origin as a fraction of its rect.
    Vector2 pivot() const { return m_pivot; }
    // Texture pixels per world unit; always > 0.
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    // The texture's name; empty when the payload named none.
    const std::string& textureName() const { return m_textureName; }
    // The size a UI image takes for its native size: the rect's size at kDefaultPixelsPerUnit per unit.
    Vector2 NativeSize() const;

    // Builds a sprite from its JSON description; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<Sprite> FromJson(std::string name, const nlohmann::json& data, const std::string& source);
    static std::unique_ptr<Sprite> FromPayload(std::string name, std::string_view payload, const std::string& source);

private:
    Rect m_rect;
    Vector2 m_pivot = kDefaultPivot;
    float m_pixelsPerUnit = kDefaultPixelsPerUnit;
    std::string m_textureName;
};

} // namespace engine
