/*
 * Registers an empty channel component with the engine under its class name.
 */
#include "platform/quick/VivoQuickGameController.h"

ENGINE_REGISTER_TYPE(VivoQuickGameController, "VivoQuickGameController", engine::Behaviour)
