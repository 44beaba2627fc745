/*
 * Registers this holder of channel identifiers as a Behaviour.
 */
#include "platform/quick/HWQuickGameSdkController.h"

ENGINE_REGISTER_TYPE(HWQuickGameSdkController, "HWQuickGameSdkController", engine::Behaviour)
