#pragma once
// Textures as bundle assets. Headless: a texture is its size and, when the payload carries them, its pixels.
//
// Bundle entry type "engine.Texture2D", payload (every field optional):
//   { "width": 64, "height": 32, "pixels": [ 4294967295, ... ] }
// Pixels are RGBA32 values (0xRRGGBBAA), row by row from the bottom; when given there must be exactly
// width × height of them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Base of every texture kind; what a texture property accepts.
class Texture : public Object {
    ENGINE_TYPE(Texture)
public:
    Texture() = default;
    Texture(std::string name, int width, int height) : Object(std::move(name)), m_width(width), m_height(height) {}

    int width() const { return m_width; } // pixels
    int height() const { return m_height; }

protected:
    int m_width = 0;
    int m_height = 0;
};

class Texture2D final : public Texture {
    ENGINE_TYPE(Texture2D)
public:
    static constexpr const char* kBundleType = "engine.Texture2D";

    Texture2D() = default;
    Texture2D(std::string name, int width, int height, std::vector<std::uint32_t> pixels = {});

    // Row by row from the bottom; empty when the payload carried none.
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }
    // The pixel at (x, y) from the bottom-left corner; 0 outside the texture or without pixel data.
    std::uint32_t GetPixel(int x, int y) const;

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<Texture2D> FromPayload(std::string name, std::string_view payload,
                                                  const std::string& source);

private:
    std::vector<std::uint32_t> m_pixels;
};

} // namespace engine
