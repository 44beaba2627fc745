#pragma once
// The JSON helper installed by default: nlohmann::json with its default settings.

#include "engine/core/Type.h"
#include "framework/utility/UtilityJson.h"

namespace VovavAzurav {

// Writes compact JSON of any value (NaN and infinities are written as null) and reads any JSON text.
class DefaultJsonHelper : public engine::Reflected, public Utility::Json::IJsonHelper {
    ENGINE_TYPE(DefaultJsonHelper)
public:
    // Compact text; raises on a string that is not valid UTF-8.
    std::string ToJson(const nlohmann::json& value) override;
    // Any JSON value; raises on malformed text.
    nlohmann::json ToObject(std::string_view json) override;
    // A new object of `objectType` (an IJsonSerializable with a factory) read from `json`.
    std::unique_ptr<engine::Reflected> ToObject(const engine::Type& objectType, std::string_view json) override;
};

} // namespace VovavAzurav
