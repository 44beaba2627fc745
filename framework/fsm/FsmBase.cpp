/*
 * Builds a machine's key text through TypeNamePair, the manager's own key type.
 */
#include "framework/fsm/FsmBase.h"

#include "framework/base/TypeNamePair.h"

namespace VovavAzurav {

std::string FsmBase::FullName() const { return TypeNamePair(&OwnerType(), Name()).ToString(); }

} // namespace VovavAzurav
