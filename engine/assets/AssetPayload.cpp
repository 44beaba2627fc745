/*
 * Turns a bundle payload into a JSON object and reads typed fields from it. ParseObject comes
 * first; the field readers then look a field up through Find, return a fallback (for String, an
 * empty string) when it is absent, and check its JSON type before converting it. A wrong type or
 * array length ends in Fail, so the caller gets either a converted value or an AssetPayloadError.
 * Nothing is kept between calls.
 */
#include "engine/assets/AssetPayload.h"

#include <limits>

namespace engine::asset_payload {

// Does not return, which is why the readers need no return after calling it and can go on to use
// the checked value.
void Fail(const std::string& source, const char* field, const char* expected) {
    throw AssetPayloadError(source + ": field '" + field + "' must be " + expected);
}

nlohmann::json ParseObject(std::string_view payload, const std::string& source) {
    if (payload.empty()) return nlohmann::json::object();
    // The false turns parse exceptions off: malformed text comes back as a discarded value and is
    // reported as an AssetPayloadError that names the source.
    nlohmann::json data = nlohmann::json::parse(payload, nullptr, false);
    if (data.is_discarded()) throw AssetPayloadError(source + ": the payload is not valid JSON");
    if (!data.is_object()) throw AssetPayloadError(source + ": the payload is not a JSON object");
    return data;
}

namespace {

// The pointer leads into `data`, so it must not outlive it. A field holding JSON null counts as
// found and then fails the caller's type check instead of giving the fallback.
const nlohmann::json* Find(const nlohmann::json& data, const char* field) {
    auto it = data.find(field);
    return it == data.end() ? nullptr : &*it;
}

float Number(const nlohmann::json& value, const std::string& source, const char* field) {
    if (!value.is_number()) Fail(source, field, "a number");
    return value.get<float>();
}

} // namespace

float Float(const nlohmann::json& data, const char* field, float fallback, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    return value == nullptr ? fallback : Number(*value, source, field);
}

int Int(const nlohmann::json& data, const char* field, int fallback, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    if (value == nullptr) return fallback;
    if (!value->is_number_integer()) Fail(source, field, "an integer");
    // Read as long long first so that the range is checked before narrowing: with a 32-bit int,
    // 3000000000 is refused rather than wrapped. A value written 2.0 has already failed above, as
    // JSON numbers with a fraction part are not integers here.
    const auto n = value->get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        Fail(source, field, "an integer in range");
    return static_cast<int>(n);
}

bool Bool(const nlohmann::json& data, const char* field, bool fallback, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) Fail(source, field, "true or false");
    return value->get<bool>();
}

std::string String(const nlohmann::json& data, const char* field, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    if (value == nullptr) return {};
    if (!value->is_string()) Fail(source, field, "a string");
    return value->get<std::string>();
}

Vector2 Vec2(const nlohmann::json& data, const char* field, Vector2 fallback, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    if (value == nullptr) return fallback;
    if (!value->is_array() || value->size() != 2) Fail(source, field, "[x, y]");
    return {Number((*value)[0], source, field), Number((*value)[1], source, field)};
}

Rect RectOf(const nlohmann::json& data, const char* field, Rect fallback, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    if (value == nullptr) return fallback;
    if (!value->is_array() || value->size() != 4) Fail(source, field, "[x, y, width, height]");
    const Rect rect{Number((*value)[0], source, field), Number((*value)[1], source, field),
                    Number((*value)[2], source, field), Number((*value)[3], source, field)};
    // A width or height of 0 passes, and x and y may be negative.
    if (rect.width < 0 || rect.height < 0) Fail(source, field, "a rectangle of non-negative size");
    return rect;
}

Color ColorOf(const nlohmann::json& data, const char* field, Color fallback, const std::string& source) {
    const nlohmann::json* value = Find(data, field);
    if (value == nullptr) return fallback;
    if (!value->is_array() || (value->size() != 3 && value->size() != 4)) Fail(source, field, "[r, g, b, a]");
    Color color;
    color.r = Number((*value)[0], source, field);
    color.g = Number((*value)[1], source, field);
    color.b = Number((*value)[2], source, field);
    color.a = value->size() == 4 ? Number((*value)[3], source, field) : 1.0f;
    return color;
}

} // namespace engine::asset_payload
