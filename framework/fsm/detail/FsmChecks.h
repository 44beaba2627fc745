#pragma once
// Argument checks and error texts shared by the state-machine templates (kept out of the templates so that
// each owner type does not instantiate its own copy).

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Type.h"

namespace VovavAzurav::detail {

// Raises VovavAzuravException with `message` as it stands.
[[noreturn]] void FsmRaise(const char* message);
// Raises VovavAzuravException with `format` formatted with one or two texts.
[[noreturn]] void FsmRaise(const char* format, const std::string& arg0);
[[noreturn]] void FsmRaise(const char* format, const std::string& arg0, const std::string& arg1);

// The state class named by `stateType`: "State type is invalid." for null, "State type '{0}' is invalid." for
// a class that is not a `stateBase`.
const engine::Type& FsmCheckStateType(const engine::Type* stateType, const engine::Type& stateBase);
// "Data name is invalid." for an empty name.
void FsmCheckDataName(std::string_view name);
// The text of the (owner type, name) key, as TypeNamePair writes it.
std::string FsmKeyText(const engine::Type& ownerType, std::string_view name);

// The registered type of C, provided C is registered under its own name: an unregistered subclass inherits
// its base's StaticType, and treating it as that base would cast objects to the wrong class.
template <class C> const engine::Type& FsmExactType(const char* invalidFormat) {
    const engine::Type& type = C::StaticType();
    if (type.TypeIndex() != std::type_index(typeid(C))) FsmRaise(invalidFormat, type.FullName());
    return type;
}

} // namespace VovavAzurav::detail
