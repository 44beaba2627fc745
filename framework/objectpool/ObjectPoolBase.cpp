/*
 * Builds a pool's full name from its object type and name.
 */
#include "framework/objectpool/ObjectPoolBase.h"

#include "framework/base/TypeNamePair.h"

namespace VovavAzurav {

std::string ObjectPoolBase::FullName() const { return TypeNamePair(&ObjectType(), Name()).ToString(); }

} // namespace VovavAzurav
