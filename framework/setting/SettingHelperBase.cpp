/*
 * Registers the setting helper interface and its component base, which is listed with both its
 * parents.
 */
#include "framework/setting/SettingHelperBase.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ISettingHelper, "VovavAzurav.ISettingHelper")
ENGINE_REGISTER_TYPE(VovavAzurav::SettingHelperBase, "VovavAzurav.SettingHelperBase", engine::Behaviour,
                     VovavAzurav::ISettingHelper)

} // namespace VovavAzurav
