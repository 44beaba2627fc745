/*
 * Builds a skin from JSON, taking a fixed set of keys and ignoring others. An absent key keeps the
 * default; the first bad value raises, and the unique_ptr frees the half-filled skin.
 */
#include "engine/gui/GUISkin.h"

#include <stdexcept>
#include <string>

#include "engine/gui/RichText.h"

namespace engine {

namespace {

std::optional<Color32> ReadColor(const nlohmann::json& data, const char* key) {
    if (!data.contains(key)) return std::nullopt;
    const nlohmann::json& value = data.at(key);
    // Stays empty for a non-string as well as for an unreadable colour, so one throw covers both;
    // a key present with null raises too.
    std::optional<Color32> color;
    if (value.is_string()) color = RichText::ParseColor(value.get<std::string>());
    if (!color) throw std::invalid_argument(std::string("GUI skin '") + key + "' is not a colour text.");
    return color;
}

} // namespace

std::unique_ptr<GUISkin> GUISkin::FromJson(const nlohmann::json& data) {
    if (!data.is_object()) throw std::invalid_argument("GUI skin is not an object.");
    auto skin = std::make_unique<GUISkin>();
    if (data.contains("fontScale")) {
        const nlohmann::json& scale = data.at("fontScale");
        // The type test comes first, so get<float> runs on numbers alone.
        if (!scale.is_number() || scale.get<float>() <= 0) {
            throw std::invalid_argument("GUI skin 'fontScale' is not a number above 0.");
        }
        skin->fontScale = scale.get<float>();
    }
    skin->textColor = ReadColor(data, "textColor");
    skin->windowColor = ReadColor(data, "windowColor");
    skin->buttonColor = ReadColor(data, "buttonColor");
    return skin;
}

} // namespace engine
