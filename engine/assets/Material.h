#pragma once
// A material: a shader name with its colour, main texture name and named float values. Headless: nothing
// is rendered; renderers and UI graphics hold it and a copy can be made per renderer.
//
// Bundle entry type "engine.Material", payload (every field optional):
//   { "shader": "UI/Default", "color": [1, 1, 1, 1], "texture": "icons", "floats": { "_Glossiness": 0.5 } }

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Material final : public Object {
    ENGINE_TYPE(Material)
public:
    static constexpr const char* kBundleType = "engine.Material";
    static constexpr const char* kDefaultShader = "Default";

    Material() = default;
    explicit Material(std::string name, std::string shader = kDefaultShader)
        : Object(std::move(name)), m_shader(std::move(shader)) {}
    // A copy is a new material (new id) with the same name and values.
    Material(const Material& other) = default;

    const std::string& shader() const { return m_shader; }
    void SetShader(std::string value) { m_shader = std::move(value); }
    Color color() const { return m_color; }
    void SetColor(Color value) { m_color = value; }
    // The main texture's name; empty for none.
    const std::string& mainTextureName() const { return m_mainTexture; }
    void SetMainTextureName(std::string value) { m_mainTexture = std::move(value); }
    // A named float value; none when the material does not have it.
    std::optional<float> GetFloat(std::string_view property) const;
    void SetFloat(std::string property, float value) { m_floats[std::move(property)] = value; }
    bool HasProperty(std::string_view property) const { return m_floats.find(property) != m_floats.end(); }

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<Material> FromPayload(std::string name, std::string_view payload, const std::string& source);

private:
    std::string m_shader = kDefaultShader;
    Color m_color = Color::White();
    std::string m_mainTexture;
    std::map<std::string, float, std::less<>> m_floats;
};

} // namespace engine
