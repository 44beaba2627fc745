/*
 * Registers the pool manager interface with the engine's type system.
 */
#include "framework/objectpool/IObjectPoolManager.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::IObjectPoolManager, "VovavAzurav.IObjectPoolManager")

} // namespace VovavAzurav
