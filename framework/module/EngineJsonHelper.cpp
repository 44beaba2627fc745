/*
 * Wraps nlohmann::json with two extra checks, one on the top-level value and one on its numbers,
 * and passes typed reads through the same checked parse.
 */
#include "framework/module/EngineJsonHelper.h"

#include <cmath>
#include <stdexcept>

ENGINE_REGISTER_TYPE(VovavAzurav::EngineJsonHelper, "VovavAzurav.EngineJsonHelper", engine::Reflected,
                     VovavAzurav::Utility::Json::IJsonHelper)

namespace VovavAzurav {
namespace {

// Searches depth first and stops at the first hit. Iterating an object visits its member values,
// so in {"a": [1, NaN]} the NaN is found two calls down.
bool HasNonFiniteNumber(const nlohmann::json& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const nlohmann::json& item : value) {
            if (HasNonFiniteNumber(item)) return true;
        }
    }
    return false;
}

void RequireObject(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw std::invalid_argument(std::string("JSON must represent an object, not ") + value.type_name() + ".");
    }
}

} // namespace

std::string EngineJsonHelper::ToJson(const nlohmann::json& value) {
    RequireObject(value);
    // Has to come before dump(), which would write null in place of such a number without any
    // error.
    if (HasNonFiniteNumber(value)) throw std::domain_error("NaN or infinity can not be written as JSON.");
    return value.dump();
}

nlohmann::json EngineJsonHelper::ToObject(std::string_view json) {
    nlohmann::json value = nlohmann::json::parse(json);
    RequireObject(value);
    return value;
}

std::unique_ptr<engine::Reflected> EngineJsonHelper::ToObject(const engine::Type& objectType, std::string_view json) {
    // The inner call applies the object check, so a top-level array raises before CreateFromJson
    // runs.
    return Utility::Json::CreateFromJson(objectType, ToObject(json));
}

} // namespace VovavAzurav
