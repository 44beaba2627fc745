// The script-visible registry: every member of Provider is a static property of the global table
// `Provider` (read/write where the registry can be written), and the device kinds are the table
// `DeviceType`.

#include "host/LuaResource.h"
#include "host/Provider.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/ClassBinding.h"

// The quoted names are what scripts depend on, so renaming a C++ method is harmless to them while
// changing a string is not. GetServerType and GetServerIP are properties despite their names: a
// script reads or assigns them without a call.
LUABIND_BINDINGS(BindProvider, luabind::kSystemBindingOrder) {
    // With two template arguments a script read goes to the getter and an assignment to the
    // setter. Entries with one argument have no setter to reach, LuaResource among them: Provider
    // has SetLuaResource, but it is left to native code.
    luabind::Class<Provider>(state, "Provider")
        .StaticProperty<&Provider::ScriptRoot, &Provider::SetScriptRoot>("ScriptRoot")
        .StaticProperty<&Provider::SDKControl, &Provider::SetSDKControl>("SDKControl")
        .StaticProperty<&Provider::CoroutineStarter, &Provider::SetCoroutineStarter>("CoroutineStarter")
        .StaticProperty<&Provider::IosSDK, &Provider::SetIosSDK>("IosSDK")
        .StaticProperty<&Provider::AdrSDK, &Provider::SetAdrSDK>("AdrSDK")
        .StaticProperty<&Provider::GetLuaResource>("LuaResource")
        .StaticProperty<&Provider::GyroMgr, &Provider::SetGyroMgr>("GyroMgr")
        .StaticProperty<&Provider::ScreenFit, &Provider::SetScreenFit>("ScreenFit")
        .StaticProperty<&Provider::GetDeviceType, &Provider::SetDeviceType>("DeviceType")
        .StaticProperty<&Provider::Development, &Provider::SetDevelopment>("Development")
        .StaticProperty<&Provider::GetServerType, &Provider::SetServerType>("GetServerType")
        .StaticProperty<&Provider::GetServerIP, &Provider::SetServerIP>("GetServerIP")
        .StaticProperty<&Provider::IsHotFix, &Provider::SetIsHotFix>("IsHotFix")
        .StaticProperty<&Provider::TexPath, &Provider::SetTexPath>("TexPath")
        .StaticProperty<&Provider::TexNum, &Provider::SetTexNum>("TexNum")
        .StaticProperty<&Provider::UseTex, &Provider::SetUseTex>("UseTex")
        .StaticProperty<&Provider::Platform>("Platform")
        .StaticProperty<&Provider::Channel>("Channel")
        .StaticProperty<&Provider::SubChannel>("SubChannel")
        .StaticProperty<&Provider::Platform_channel>("Platform_channel")
        .StaticProperty<&Provider::IsEditor>("IsEditor")
        .StaticProperty<&Provider::HasNotch>("HasNotch");

    // The casts are needed because a scoped enum does not convert to int by itself. The numbers
    // match the plain int of the DeviceType property above: assigning DeviceType.iPad to
    // Provider.DeviceType stores 3. The unset value 0 has no constant here.
    luabind::Class<DeviceType>(state, "DeviceType")
        .Constant("andrPad", static_cast<int>(DeviceType::andrPad))
        .Constant("andrPhone", static_cast<int>(DeviceType::andrPhone))
        .Constant("iPad", static_cast<int>(DeviceType::iPad))
        .Constant("iPhone", static_cast<int>(DeviceType::iPhone));
}
