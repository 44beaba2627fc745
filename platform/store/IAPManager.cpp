/*
 * Registers the empty purchase component with the engine by name.
 */
#include "platform/store/IAPManager.h"

ENGINE_REGISTER_TYPE(IAPManager, "IAPManager", engine::Behaviour)
