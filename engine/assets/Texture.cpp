/*
 * Builds 2D textures from bundle payloads and reads single pixels from them. The registered loader
 * passes an entry to FromPayload, which checks the size first, then the pixel list against it, and
 * moves the pixels into the new texture. GetPixel depends on that match between size and list.
 */
#include "engine/assets/Texture.h"

#include <limits>

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Texture, "engine.Texture", engine::Object)
ENGINE_REGISTER_TYPE(engine::Texture2D, "engine.Texture2D", engine::Texture)

namespace payload = asset_payload;

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint32_t> pixels)
    : Texture(std::move(name), width, height), m_pixels(std::move(pixels)) {}

std::uint32_t Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return 0;
    // In a texture 64 wide, (3, 2) is at 2 * 64 + 3 = 131. The casts keep the product out of int,
    // which a large texture could overflow. Pixel data given to the constructor directly must also
    // hold width x height values.
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

std::unique_ptr<Texture2D> Texture2D::FromPayload(std::string name, std::string_view text, const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    const int width = payload::Int(data, "width", 0, source);
    const int height = payload::Int(data, "height", 0, source);
    if (width < 0) payload::Fail(source, "width", "0 or more");
    if (height < 0) payload::Fail(source, "height", "0 or more");
    std::vector<std::uint32_t> pixels;
    if (auto it = data.find("pixels"); it != data.end()) {
        // Negative sizes must be refused before this, as the cast would turn them into huge
        // counts. Without "width" or "height" the count is 0, so only an empty array passes.
        const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (!it->is_array() || it->size() != expected) payload::Fail(source, "pixels", "width x height RGBA32 values");
        pixels.reserve(expected);
        for (const auto& value : *it) {
            // Compared as 64 bits before narrowing, so 4294967296 is refused instead of becoming
            // 0. Negative numbers and fractions fail the unsigned test.
            if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
                payload::Fail(source, "pixels", "RGBA32 values");
            pixels.push_back(value.get<std::uint32_t>());
        }
    }
    return std::make_unique<Texture2D>(std::move(name), width, height, std::move(pixels));
}

namespace {
[[maybe_unused]] const bool kTextureLoader = [] {
    AssetBundle::RegisterLoader(Texture2D::kBundleType, TypeOf<Texture2D>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        Texture2D::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
