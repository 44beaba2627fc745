/*
 * Turns failed state-machine argument checks into VovavAzuravException, so a check that returns at
 * all has passed.
 */
#include "framework/fsm/detail/FsmChecks.h"

#include "framework/base/TypeNamePair.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav::detail {

void FsmRaise(const char* message) { throw VovavAzuravException(message); }

void FsmRaise(const char* format, const std::string& arg0) {
    throw VovavAzuravException(Utility::Text::Format(format, arg0));
}

void FsmRaise(const char* format, const std::string& arg0, const std::string& arg1) {
    throw VovavAzuravException(Utility::Text::Format(format, arg0, arg1));
}

const engine::Type& FsmCheckStateType(const engine::Type* stateType, const engine::Type& stateBase) {
    if (stateType == nullptr) FsmRaise("State type is invalid.");
    // The null test above has to come first, because this line dereferences the pointer for the
    // check and again for the name in the error text.
    if (!stateBase.IsAssignableFrom(*stateType)) FsmRaise("State type '{0}' is invalid.", stateType->FullName());
    return *stateType;
}

void FsmCheckDataName(std::string_view name) {
    if (name.empty()) FsmRaise("Data name is invalid.");
}

std::string FsmKeyText(const engine::Type& ownerType, std::string_view name) {
    // Borrows the address of ownerType for a temporary pair that ends with this statement; the
    // returned text is independent of it.
    return TypeNamePair(&ownerType, name).ToString();
}

} // namespace VovavAzurav::detail
