/*
 * Implements the JSON helper interface directly on nlohmann::json; the typed ToObject parses
 * through the untyped overload first and leaves building the object to CreateFromJson.
 */
#include "framework/module/DefaultJsonHelper.h"

ENGINE_REGISTER_TYPE(VovavAzurav::DefaultJsonHelper, "VovavAzurav.DefaultJsonHelper", engine::Reflected,
                     VovavAzurav::Utility::Json::IJsonHelper)

namespace VovavAzurav {

std::string DefaultJsonHelper::ToJson(const nlohmann::json& value) { return value.dump(); }

nlohmann::json DefaultJsonHelper::ToObject(std::string_view json) { return nlohmann::json::parse(json); }

std::unique_ptr<engine::Reflected> DefaultJsonHelper::ToObject(const engine::Type& objectType, std::string_view json) {
    return Utility::Json::CreateFromJson(objectType, ToObject(json));
}

} // namespace VovavAzurav
