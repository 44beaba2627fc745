/*
 * Builds sprites from JSON and computes their size for UI images. FromPayload only parses the text
 * and leaves the field checks to FromJson, which SpriteAtlas also calls with objects it has
 * already parsed.
 */
#include "engine/assets/Sprite.h"

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Sprite, "engine.Sprite", engine::Object)

namespace payload = asset_payload;

// A pixelsPerUnit that is not above 0 becomes the default, which keeps the divisor in NativeSize
// positive.
Sprite::Sprite(std::string name, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string textureName)
    : Object(std::move(name)), m_rect(rect), m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit),
      m_textureName(std::move(textureName)) {}

// A 64 x 32 rect at 200 pixels per unit has the scale 100 / 200 = 0.5, so its native size is 32 x
// 16.
Vector2 Sprite::NativeSize() const {
    const float scale = kDefaultPixelsPerUnit / m_pixelsPerUnit;
    return {m_rect.width * scale, m_rect.height * scale};
}

std::unique_ptr<Sprite> Sprite::FromJson(std::string name, const nlohmann::json& data, const std::string& source) {
    if (!data.is_object()) throw payload::AssetPayloadError(source + ": a sprite must be a JSON object");
    const Rect rect = payload::RectOf(data, "rect", Rect(), source);
    const Vector2 pivot = payload::Vec2(data, "pivot", kDefaultPivot, source);
    const float pixelsPerUnit = payload::Float(data, "pixelsPerUnit", kDefaultPixelsPerUnit, source);
    // Checked before construction because the constructor would quietly replace the value with the
    // default; bad data has to raise an error instead.
    if (!(pixelsPerUnit > 0)) payload::Fail(source, "pixelsPerUnit", "greater than 0");
    return std::make_unique<Sprite>(std::move(name), rect, pivot, pixelsPerUnit,
                                    payload::String(data, "texture", source));
}

std::unique_ptr<Sprite> Sprite::FromPayload(std::string name, std::string_view text, const std::string& source) {
    return FromJson(std::move(name), payload::ParseObject(text, source), source);
}

namespace {
[[maybe_unused]] const bool kSpriteLoader = [] {
    AssetBundle::RegisterLoader(
        Sprite::kBundleType, TypeOf<Sprite>(), [](std::string name, std::string payload, const std::string& source) {
            return std::unique_ptr<Object>(Sprite::FromPayload(std::move(name), payload, source));
        });
    return true;
}();
} // namespace

} // namespace engine
