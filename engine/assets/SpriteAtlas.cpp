/*
 * Owns a list of sprites, finds them by name and builds the list from a bundle payload.
 * FromPayload checks each entry's name, fills in the atlas's texture where the entry has none and
 * leaves the rest of the entry to Sprite::FromJson. Lookups hand out plain pointers into the list,
 * so these last only as long as the atlas keeps the sprite.
 */
#include "engine/assets/SpriteAtlas.h"

#include <set>

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::SpriteAtlas, "engine.SpriteAtlas", engine::Object)

namespace payload = asset_payload;

SpriteAtlas::SpriteAtlas(const SpriteAtlas& other) : Object(other) {
    for (const auto& sprite : other.m_sprites)
        m_sprites.push_back(std::make_unique<Sprite>(*sprite));
}

SpriteAtlas::~SpriteAtlas() = default;

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& sprite : m_sprites) {
        if (sprite->Name() == name) return sprite.get();
    }
    return nullptr;
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> sprites;
    sprites.reserve(m_sprites.size());
    for (const auto& sprite : m_sprites)
        sprites.push_back(sprite.get());
    return sprites;
}

// A replacement takes the old sprite's slot, so order and count stay the same, but pointers to the
// old sprite end here. A null sprite is ignored.
Sprite* SpriteAtlas::AddSprite(std::unique_ptr<Sprite> sprite) {
    if (!sprite) return nullptr;
    for (auto& existing : m_sprites) {
        if (existing->Name() == sprite->Name()) {
            existing = std::move(sprite);
            return existing.get();
        }
    }
    m_sprites.push_back(std::move(sprite));
    return m_sprites.back().get();
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::FromPayload(std::string name, std::string_view text,
                                                      const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    const std::string texture = payload::String(data, "texture", source);
    auto atlas = std::make_unique<SpriteAtlas>(std::move(name));
    auto sprites = data.find("sprites");
    if (sprites == data.end()) return atlas;
    if (!sprites->is_array()) payload::Fail(source, "sprites", "an array of sprites");
    std::set<std::string, std::less<>> names;
    for (const auto& entry : *sprites) {
        // An entry that is not an object gets an empty name, so it fails with the same message as
        // a missing or empty name.
        const std::string spriteName = entry.is_object() ? payload::String(entry, "name", source) : std::string();
        if (spriteName.empty()) payload::Fail(source, "sprites", "sprites that each have a \"name\"");
        if (!names.insert(spriteName).second) {
            throw payload::AssetPayloadError(source + ": the sprite name '" + spriteName + "' is used twice");
        }
        // Copied because `data` is const and a texture may have to be added. An entry with
        // "texture": "" keeps it empty, since only a missing field is filled in.
        nlohmann::json description = entry;
        if (!description.contains("texture") && !texture.empty()) description["texture"] = texture;
        // Added without AddSprite's search, as `names` has already ruled out duplicates. The
        // extended source makes an error in the sprite "gold" name the atlas source followed by
        // "/gold".
        atlas->m_sprites.push_back(Sprite::FromJson(spriteName, description, source + "/" + spriteName));
    }
    return atlas;
}

namespace {
[[maybe_unused]] const bool kSpriteAtlasLoader = [] {
    AssetBundle::RegisterLoader(SpriteAtlas::kBundleType, TypeOf<SpriteAtlas>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        SpriteAtlas::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
