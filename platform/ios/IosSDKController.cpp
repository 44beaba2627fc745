/*
 * Registers the iOS bridge as a Behaviour under its name.
 */
#include "platform/ios/IosSDKController.h"

ENGINE_REGISTER_TYPE(IosSDKController, "IosSDKController", engine::Behaviour)
