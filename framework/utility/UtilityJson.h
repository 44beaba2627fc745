#pragma once
// JSON conversion behind one replaceable helper. Values travel as nlohmann::json: a type converts through ADL
// to_json / from_json; a registered type that implements IJsonSerializable can also be created by type.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Type.h"

namespace VovavAzurav::Utility::Json {

// Writes and reads JSON text for Utility::Json; chosen by type name in the root component's settings.
class IJsonHelper {
    ENGINE_INTERFACE(IJsonHelper)
public:
    virtual ~IJsonHelper() = default;
    // The JSON text of `value`; raises when the helper can not write it.
    virtual std::string ToJson(const nlohmann::json& value) = 0;
    // The JSON value of `json`; raises on malformed text.
    virtual nlohmann::json ToObject(std::string_view json) = 0;
    // A new object of `objectType` read from `json`; never null (raises instead).
    virtual std::unique_ptr<engine::Reflected> ToObject(const engine::Type& objectType, std::string_view json) = 0;
};

// A registered type whose objects the typed ToObject can create and fill, and ToJson can write.
class IJsonSerializable {
public:
    virtual ~IJsonSerializable() = default;
    // This object as a JSON value.
    virtual nlohmann::json ToJson() const = 0;
    // Takes its state from `json`; raises on a value it can not read.
    virtual void FromJson(const nlohmann::json& json) = 0;
};

// ADL hooks, so that any IJsonSerializable converts with the templates below.
inline void to_json(nlohmann::json& json, const IJsonSerializable& value) { json = value.ToJson(); }
inline void from_json(const nlohmann::json& json, IJsonSerializable& value) { value.FromJson(json); }

// A new instance of `objectType` made by its factory and filled from `value`; raises std::invalid_argument when the
// type has no parameterless constructor or is not IJsonSerializable. For helpers.
std::unique_ptr<engine::Reflected> CreateFromJson(const engine::Type& objectType, const nlohmann::json& value);

// Installs the helper (Utility::Json owns it); null removes it, so conversions raise "JSON helper is invalid.".
void SetJsonHelper(std::unique_ptr<IJsonHelper> jsonHelper);

// The installed helper: a DefaultJsonHelper from first use until replaced; null after SetJsonHelper(nullptr).
IJsonHelper* GetJsonHelper();

namespace detail {
constexpr const char* ToJsonFailure = "Can not convert to JSON with exception '{0}'.";
constexpr const char* ToObjectFailure = "Can not convert to object with exception '{0}'.";
// The installed helper; raises VovavAzuravException "JSON helper is invalid." when there is none.
IJsonHelper& RequireHelper();
// In a catch block: passes a VovavAzuravException on, wraps anything else with `format` and keeps it as inner.
[[noreturn]] void RethrowWrapped(const char* format);
} // namespace detail

// The JSON text of `obj`. Raises VovavAzuravException: "JSON helper is invalid." without a helper, any other
// failure wrapped as "Can not convert to JSON with exception '...'.".
template <class T> std::string ToJson(const T& obj) {
    IJsonHelper& helper = detail::RequireHelper();
    try {
        return helper.ToJson(nlohmann::json(obj));
    } catch (...) {
        detail::RethrowWrapped(detail::ToJsonFailure);
    }
}

// A new T read from `json`. Raises as ToJson does, wrapping with "Can not convert to object with exception '...'.".
template <class T> T ToObject(std::string_view json) {
    IJsonHelper& helper = detail::RequireHelper();
    try {
        return helper.ToObject(json).template get<T>();
    } catch (...) {
        detail::RethrowWrapped(detail::ToObjectFailure);
    }
}

// A new object of `objectType` read from `json`; never null. A null type raises "Object type is invalid.";
// otherwise raises as ToObject<T> does.
std::unique_ptr<engine::Reflected> ToObject(const engine::Type* objectType, std::string_view json);

} // namespace VovavAzurav::Utility::Json
