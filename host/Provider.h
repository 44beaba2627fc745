#pragma once
// The shared registry that the scripts read and write: the shared scene objects and components, the build
// keys and the values of the server list. All static; the values outlive the soft restart.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class LuaResource;

// Device kinds that the scripts record; 0 is "not set".
enum class DeviceType : int { andrPad = 1, andrPhone = 2, iPad = 3, iPhone = 4 };

class Provider {
public:
    static constexpr int kDefaultServerType = 2;
    static constexpr int kDefaultTexNum = 1;

    static engine::GameObject* ScriptRoot(); // null while unset or destroyed
    static void SetScriptRoot(engine::GameObject* root);
    static engine::GameObject* SDKControl();
    static void SetSDKControl(engine::GameObject* sdkControl);
    static engine::Behaviour* CoroutineStarter(); // the component that runs the host's routines (Main)
    static void SetCoroutineStarter(engine::Behaviour* starter);
    // The device-SDK controllers and the notch/orientation component: components set by the scripts.
    static engine::Component* IosSDK();
    static void SetIosSDK(engine::Component* controller);
    static engine::Component* AdrSDK();
    static void SetAdrSDK(engine::Component* controller);
    static engine::Component* GyroMgr();
    static void SetGyroMgr(engine::Component* gyro);
    static LuaResource* GetLuaResource(); // borrowed; the loader singleton lives for the process
    static void SetLuaResource(LuaResource* resource);

    static float ScreenFit();
    static void SetScreenFit(float value);
    static int GetDeviceType(); // a DeviceType value, 0 when not set
    static void SetDeviceType(int value);
    static bool Development();
    static void SetDevelopment(bool value);
    static int GetServerType(); // 1 hides version details on the loading screens; 2 by default
    static void SetServerType(int value);
    static const std::string& GetServerIP();
    static void SetServerIP(std::string value);
    static bool IsHotFix();
    static void SetIsHotFix(bool value);
    static const std::string& TexPath();
    static void SetTexPath(std::string value);
    static int TexNum();
    static void SetTexNum(int value);
    static const std::string& UseTex();
    static void SetUseTex(std::string value);

    static const std::string& Platform(); // "Android"
    static const std::string& Channel();
    static const std::string& SubChannel();
    static const std::string& Platform_channel();
    static bool IsEditor();
    static bool HasNotch(); // GyroManager's notch flag: true until the device has been asked

    // Tests: back to the defaults of a fresh process.
    static void ResetForTests();
};
