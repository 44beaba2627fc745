#pragma once
// Reading the small JSON payloads that the bundle stores for the asset types of engine/assets. Every reader
// throws AssetPayloadError naming the entry (`source`, as the bundle gives it) and the field that is wrong.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math/Vector.h"

namespace engine::asset_payload {

class AssetPayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The payload as a JSON object; an empty payload counts as {}.
nlohmann::json ParseObject(std::string_view payload, const std::string& source);

// Optional fields: the fallback when the field is absent; an error when it has the wrong kind.
float Float(const nlohmann::json& data, const char* field, float fallback, const std::string& source);
int Int(const nlohmann::json& data, const char* field, int fallback, const std::string& source);
bool Bool(const nlohmann::json& data, const char* field, bool fallback, const std::string& source);
std::string String(const nlohmann::json& data, const char* field, const std::string& source);
// [x, y]
Vector2 Vec2(const nlohmann::json& data, const char* field, Vector2 fallback, const std::string& source);
// [x, y, width, height]
Rect RectOf(const nlohmann::json& data, const char* field, Rect fallback, const std::string& source);
// [r, g, b, a] or [r, g, b] (alpha 1), each 0..1
Color ColorOf(const nlohmann::json& data, const char* field, Color fallback, const std::string& source);

// Raises the payload error "<source>: field '<field>' must be <expected>".
[[noreturn]] void Fail(const std::string& source, const char* field, const char* expected);

} // namespace engine::asset_payload
