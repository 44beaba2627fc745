/*
 * Looks up a material's named floats and builds materials from bundle payloads. The registered
 * loader hands an entry to FromPayload, which fills the new material's fields directly; an error
 * on the way destroys the half-filled material.
 */
#include "engine/assets/Material.h"

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Material, "engine.Material", engine::Object)

namespace payload = asset_payload;

std::optional<float> Material::GetFloat(std::string_view property) const {
    // The map's std::less<> lets find compare the string_view with the keys without building a
    // std::string.
    auto it = m_floats.find(property);
    if (it == m_floats.end()) return std::nullopt;
    return it->second;
}

std::unique_ptr<Material> Material::FromPayload(std::string name, std::string_view text, const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    std::string shader = payload::String(data, "shader", source);
    // An empty "shader" counts like a missing one: both arrive here as an empty string and get
    // kDefaultShader.
    auto material = std::make_unique<Material>(std::move(name), shader.empty() ? kDefaultShader : std::move(shader));
    material->m_color = payload::ColorOf(data, "color", Color::White(), source);
    material->m_mainTexture = payload::String(data, "texture", source);
    if (auto floats = data.find("floats"); floats != data.end()) {
        if (!floats->is_object()) payload::Fail(source, "floats", "an object of named numbers");
        // One value of another type, such as "0.5" in quotes, rejects the whole material. An empty
        // object leaves the map empty, as a missing "floats" does.
        for (const auto& [property, value] : floats->items()) {
            if (!value.is_number()) payload::Fail(source, "floats", "an object of named numbers");
            material->m_floats[property] = value.get<float>();
        }
    }
    return material;
}

namespace {
[[maybe_unused]] const bool kMaterialLoader = [] {
    AssetBundle::RegisterLoader(Material::kBundleType, TypeOf<Material>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        Material::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
