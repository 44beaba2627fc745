#pragma once
// Base of the setting helper components: a helper is chosen by type name in the setting module's
// scene settings (or given as a custom component) and lives on a child of the module's object.

#include "engine/core/Behaviour.h"
#include "framework/setting/ISettingHelper.h"

namespace VovavAzurav {

class SettingHelperBase : public engine::Behaviour, public ISettingHelper {
    ENGINE_TYPE(SettingHelperBase)
public:
    using ISettingHelper::GetObject;
    using ISettingHelper::SetObject;
};

} // namespace VovavAzurav
