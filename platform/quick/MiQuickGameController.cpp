/*
 * Registers this holder of channel identifiers as a Behaviour.
 */
#include "platform/quick/MiQuickGameController.h"

ENGINE_REGISTER_TYPE(MiQuickGameController, "MiQuickGameController", engine::Behaviour)
