#pragma once
// A sprite atlas: named sprites packed together, found by name. The atlas owns its sprites; they are
// destroyed with it (Refs to them read null then).
//
// Bundle entry type "engine.SpriteAtlas", payload:
//   { "texture": "icons", "sprites": [ { "name": "gold", "rect": [0, 0, 32, 32] }, ... ] }
// Each sprite takes the Sprite.h form plus its "name" (required, unique in the atlas); a sprite without its
// own "texture" gets the atlas's.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"

namespace engine {

class SpriteAtlas final : public Object {
    ENGINE_TYPE(SpriteAtlas)
public:
    static constexpr const char* kBundleType = "engine.SpriteAtlas";

    SpriteAtlas() = default;
    explicit SpriteAtlas(std::string name) : Object(std::move(name)) {}
    // A copy owns copies of the sprites.
    SpriteAtlas(const SpriteAtlas& other);
    ~SpriteAtlas() override;

    // The sprite named exactly `name` (owned by the atlas); null when the atlas has none.
    Sprite* GetSprite(std::string_view name) const;
    int spriteCount() const { return static_cast<int>(m_sprites.size()); }
    // Every sprite, in payload order (owned by the atlas).
    std::vector<Sprite*> GetSprites() const;
    // Adds a sprite; a sprite of the same name is replaced (the old one is destroyed).
    Sprite* AddSprite(std::unique_ptr<Sprite> sprite);

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<SpriteAtlas> FromPayload(std::string name, std::string_view payload,
                                                    const std::string& source);

private:
    std::vector<std::unique_ptr<Sprite>> m_sprites;
};

} // namespace engine
