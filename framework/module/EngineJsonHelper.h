#pragma once
// The JSON helper that behaves like the engine's own, simpler JSON utility; a scene may name it in place of the
// default helper.

#include "engine/core/Type.h"
#include "framework/utility/UtilityJson.h"

namespace VovavAzurav {

// Like the engine's utility it works on objects only: the top-level value written or read must be a JSON object.
// Output is compact, and NaN or infinite numbers are refused rather than written.
class EngineJsonHelper : public engine::Reflected, public Utility::Json::IJsonHelper {
    ENGINE_TYPE(EngineJsonHelper)
public:
    // Compact text of a JSON object; raises std::invalid_argument for any other top-level value and
    // std::domain_error for a NaN or infinite number anywhere in it.
    std::string ToJson(const nlohmann::json& value) override;
    // The JSON object of `json`; raises on malformed text or when the top-level value is not an object.
    nlohmann::json ToObject(std::string_view json) override;
    // A new object of `objectType` (an IJsonSerializable with a factory) read from the object in `json`.
    std::unique_ptr<engine::Reflected> ToObject(const engine::Type& objectType, std::string_view json) override;
};

} // namespace VovavAzurav
