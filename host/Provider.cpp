/*
 * Keeps the values shared by scripts and host in a single struct that lives as long as the
 * process, and hands them out through static get and set pairs. Scene objects and components sit
 * behind engine::Ref, so a getter gives null once its object is destroyed, and callers have to
 * test for that. Platform, channel, editor and notch queries store nothing in the struct: they
 * return a constant or ask Main and GyroManager on each call.
 */
#include "host/Provider.h"

#include "host/Main.h"
#include "platform/screen/GyroManager.h"
#include "startup/config/ConfigKeys.h"

namespace {

// The initialisers here are the defaults of a fresh process, and ResetForTests relies on them too.
// A new field needs its default in this struct and nowhere else.
struct ProviderValues {
    engine::Ref<engine::GameObject> scriptRoot;
    engine::Ref<engine::GameObject> sdkControl;
    engine::Ref<engine::Behaviour> coroutineStarter;
    engine::Ref<engine::Component> iosSdk;
    engine::Ref<engine::Component> adrSdk;
    engine::Ref<engine::Component> gyro;
    // A plain pointer, unlike the Refs above: it does not turn null when its target goes away, so
    // the target must outlive its use.
    LuaResource* luaResource = nullptr;
    float screenFit = 0;
    int deviceType = 0;
    bool development = false;
    int serverType = Provider::kDefaultServerType;
    std::string serverIp;
    bool isHotFix = false;
    std::string texPath;
    int texNum = Provider::kDefaultTexNum;
    std::string useTex;
};

// Built on the first call, so code running during static initialisation can already use the
// registry. Access to the fields afterwards takes no lock.
ProviderValues& V() {
    static ProviderValues values;
    return values;
}

} // namespace

engine::GameObject* Provider::ScriptRoot() { return V().scriptRoot.Get(); }
void Provider::SetScriptRoot(engine::GameObject* root) { V().scriptRoot.Reset(root); }
engine::GameObject* Provider::SDKControl() { return V().sdkControl.Get(); }
void Provider::SetSDKControl(engine::GameObject* sdkControl) { V().sdkControl.Reset(sdkControl); }
engine::Behaviour* Provider::CoroutineStarter() { return V().coroutineStarter.Get(); }
void Provider::SetCoroutineStarter(engine::Behaviour* starter) { V().coroutineStarter.Reset(starter); }
engine::Component* Provider::IosSDK() { return V().iosSdk.Get(); }
void Provider::SetIosSDK(engine::Component* controller) { V().iosSdk.Reset(controller); }
engine::Component* Provider::AdrSDK() { return V().adrSdk.Get(); }
void Provider::SetAdrSDK(engine::Component* controller) { V().adrSdk.Reset(controller); }
engine::Component* Provider::GyroMgr() { return V().gyro.Get(); }
void Provider::SetGyroMgr(engine::Component* gyro) { V().gyro.Reset(gyro); }
LuaResource* Provider::GetLuaResource() { return V().luaResource; }
void Provider::SetLuaResource(LuaResource* resource) { V().luaResource = resource; }

float Provider::ScreenFit() { return V().screenFit; }
void Provider::SetScreenFit(float value) { V().screenFit = value; }
int Provider::GetDeviceType() { return V().deviceType; }
void Provider::SetDeviceType(int value) { V().deviceType = value; }
bool Provider::Development() { return V().development; }
void Provider::SetDevelopment(bool value) { V().development = value; }
int Provider::GetServerType() { return V().serverType; }
void Provider::SetServerType(int value) { V().serverType = value; }
// Gives a reference to the stored string itself. A later SetServerIP changes the text seen through
// it, so copy it to keep the old value.
const std::string& Provider::GetServerIP() { return V().serverIp; }
void Provider::SetServerIP(std::string value) { V().serverIp = std::move(value); }
bool Provider::IsHotFix() { return V().isHotFix; }
void Provider::SetIsHotFix(bool value) { V().isHotFix = value; }
const std::string& Provider::TexPath() { return V().texPath; }
void Provider::SetTexPath(std::string value) { V().texPath = std::move(value); }
int Provider::TexNum() { return V().texNum; }
void Provider::SetTexNum(int value) { V().texNum = value; }
const std::string& Provider::UseTex() { return V().useTex; }
void Provider::SetUseTex(std::string value) { V().useTex = std::move(value); }

const std::string& Provider::Platform() {
    static const std::string platform = PlatformStr::adr;
    return platform;
}
const std::string& Provider::Channel() { return Main::Channel(); }
const std::string& Provider::SubChannel() { return Main::SubChannel(); }
const std::string& Provider::Platform_channel() { return Main::Platform_channel(); }
bool Provider::IsEditor() { return Main::GetIsEditor(); }
bool Provider::HasNotch() { return GyroManager::Notch(); }

// Assigns over the same struct, so string references handed out earlier stay valid and now read as
// empty. The server type is 2 again and TexNum 1.
void Provider::ResetForTests() { V() = ProviderValues{}; }
