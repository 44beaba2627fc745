/*
 * Keeps one shared JSON helper in a function-local static and reports failed conversions as
 * VovavAzuravException. ToObject checks for a helper, then for a type, and only then runs the
 * helper in a try block whose handler hands over to RethrowWrapped. CreateFromJson makes and fills
 * an object from an already parsed value.
 */
#include "framework/utility/UtilityJson.h"

#include <exception>
#include <stdexcept>

#include "engine/console/Debug.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/module/DefaultJsonHelper.h"
#include "framework/utility/UtilityText.h"

ENGINE_REGISTER_TYPE(VovavAzurav::Utility::Json::IJsonHelper, "VovavAzurav.Utility+Json+IJsonHelper")

namespace VovavAzurav::Utility::Json {
namespace {

constexpr const char* UnknownFailureText = "Exception: unknown exception";

std::unique_ptr<IJsonHelper>& JsonHelperSlot() {
    // The default helper is made on the first call, even one made during static initialisation.
    // That happens once, so a helper set to null stays null.
    static std::unique_ptr<IJsonHelper> _jsonHelper = std::make_unique<DefaultJsonHelper>();
    return _jsonHelper;
}

} // namespace

std::unique_ptr<engine::Reflected> CreateFromJson(const engine::Type& objectType, const nlohmann::json& value) {
    std::unique_ptr<engine::Reflected> instance = objectType.CreateInstance();
    if (!instance) {
        throw std::invalid_argument(
            Text::Format("Type '{0}' has no parameterless constructor.", objectType.FullName()));
    }
    // The two interfaces are unrelated, so only a dynamic cast can cross between them. The
    // instance keeps ownership and is freed if FromJson throws.
    auto* serializable = dynamic_cast<IJsonSerializable*>(instance.get());
    if (serializable == nullptr) {
        throw std::invalid_argument(Text::Format("Type '{0}' can not be read from JSON.", objectType.FullName()));
    }
    serializable->FromJson(value);
    return instance;
}

void SetJsonHelper(std::unique_ptr<IJsonHelper> jsonHelper) { JsonHelperSlot() = std::move(jsonHelper); }

IJsonHelper* GetJsonHelper() { return JsonHelperSlot().get(); }

namespace detail {

IJsonHelper& RequireHelper() {
    IJsonHelper* helper = GetJsonHelper();
    if (helper == nullptr) throw VovavAzuravException("JSON helper is invalid.");
    return *helper;
}

void RethrowWrapped(const char* format) {
    const std::exception_ptr failure = std::current_exception();
    // Rethrowing inside a try block lets the catch clauses sort the failure by its type. A
    // VovavAzuravException leaves unchanged, so its message is never wrapped twice.
    try {
        std::rethrow_exception(failure);
    } catch (const VovavAzuravException&) {
        throw;
    } catch (const std::exception& e) {
        const std::string fullText = engine::Debug::ExceptionTypeName(e) + ": " + e.what();
        throw VovavAzuravException(Text::Format(format, fullText), failure);
    } catch (...) {
        throw VovavAzuravException(Text::Format(format, std::string(UnknownFailureText)), failure);
    }
}

} // namespace detail

std::unique_ptr<engine::Reflected> ToObject(const engine::Type* objectType, std::string_view json) {
    IJsonHelper& helper = detail::RequireHelper();
    if (objectType == nullptr) throw VovavAzuravException("Object type is invalid.");
    try {
        return helper.ToObject(*objectType, json);
    } catch (...) {
        detail::RethrowWrapped(detail::ToObjectFailure);
    }
}

} // namespace VovavAzurav::Utility::Json
