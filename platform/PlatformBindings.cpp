// The script-visible side of the platform bridges: AndroidSDKController, QuickController (with its static
// Instance), IosSDKController and HWQuickGameSdkController (no members).
//
// [android] AndroidSDKController
// [quick]   QuickController, HWQuickGameSdkController
// [ios]     IosSDKController

#include <lua.hpp>

#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/ClassBinding.h"
#include "platform/android/AndroidSDKController.h"
#include "platform/ios/IosSDKController.h"
#include "platform/quick/HWQuickGameSdkController.h"
#include "platform/quick/QuickController.h"

namespace {

// T has to be named at the call, since it appears in the return type alone and cannot be deduced.
// Index 1 holds the object the script called on, so a method's own parameters start at index 2.
template <class T> T Arg(lua_State* L, int index) { return luabind::Stack<T>::Check(L, index); }

// [android] SDKPay() or SDKPay(orderId, url, sum, desc, ext).
int AndroidPay(lua_State* L) {
    // The body runs as a lambda inside Guarded, so the self check, the argument checks and the
    // bridge call sit under the same wrapper.
    return luabind::detail::Guarded(L, [L] {
        // The self check comes first, so a call with no arguments at all is handled there and not
        // taken for the short form.
        AndroidSDKController* self = luabind::Stack<AndroidSDKController*>::CheckSelf(L, 1);
        // SDKPay is overloaded in C++, so the count of Lua values picks the form, and the object
        // itself is counted: obj:SDKPay() gives 1 and goes short, obj:SDKPay(a, b, c, d, e) gives
        // 6 and goes long. A nil that is passed explicitly counts too.
        if (lua_gettop(L) <= 1) {
            self->SDKPay();
        } else {
            // From two values up, indices 2 to 6 are all read, whatever the count was. C++ leaves
            // the order of evaluating these arguments open, so do not rely on which index is
            // checked first.
            self->SDKPay(Arg<std::string>(L, 2), Arg<std::string>(L, 3), Arg<std::string>(L, 4), Arg<std::string>(L, 5),
                         Arg<std::string>(L, 6));
        }
        // Zero is the number of Lua results, so the call yields no value to the script.
        return 0;
    });
}

// [ios] Every operation returns at once whatever it is given (the scripts pass nil for unused texts).
int IosNothing(lua_State* L) {
    // Only the object is checked; the remaining arguments are not looked at, so a nil or a wrong
    // type among them raises no error here. Binding the typed C++ methods instead would bring in
    // argument checks.
    return luabind::detail::Guarded(L, [L] {
        luabind::Stack<IosSDKController*>::CheckSelf(L, 1);
        return 0;
    });
}

// The script names that share IosNothing, one for each operation that IosSDKController declares.
// An operation added to that class stays unknown to scripts until its name is added here.
constexpr const char* kIosOperations[] = {"InitSDK",
                                          "SDKLogin",
                                          "SDKLogout",
                                          "SDKPay",
                                          "SDKDashboard",
                                          "SDKTrackResourceStarted",
                                          "SDKTrackResourceFinished",
                                          "SDKTrackStartGame",
                                          "SDKTrackLevelAchieved",
                                          "SDKTrackVipAchieved",
                                          "SDKLoginToServer",
                                          "SDKTracking",
                                          "OnLoginCallback",
                                          "OnLogoutCallback",
                                          "OnPaySuccess"};

} // namespace

// Method takes a member's address as a template argument, which works for names with one
// signature. SDKPay of the Android bridge has two, so it goes through the raw function AndroidPay,
// which chooses between them at run time. The string is the name scripts use, so renaming a C++
// member need not change it.
LUABIND_BINDINGS(BindPlatformBridges, luabind::kSystemBindingOrder) {
    // [android]
    luabind::Class<AndroidSDKController, engine::Component>(state, "AndroidSDKController")
        .Method<&AndroidSDKController::InitSDK>("InitSDK")
        .Method<&AndroidSDKController::SDKInit>("SDKInit")
        .Method<&AndroidSDKController::SDKLogin>("SDKLogin")
        .Method<&AndroidSDKController::SDKLogout>("SDKLogout")
        .RawMethod("SDKPay", &AndroidPay)
        .Method<&AndroidSDKController::SDKDashboard>("SDKDashboard")
        .Method<&AndroidSDKController::SDKTrackResourceStarted>("SDKTrackResourceStarted")
        .Method<&AndroidSDKController::SDKTrackResourceFinished>("SDKTrackResourceFinished")
        .Method<&AndroidSDKController::SDKTrackStartGame>("SDKTrackStartGame")
        .Method<&AndroidSDKController::SDKTrackRoleChange>("SDKTrackRoleChange")
        .Method<&AndroidSDKController::SDKTrackLevelAchieved>("SDKTrackLevelAchieved")
        .Method<&AndroidSDKController::SDKTrackVipAchieved>("SDKTrackVipAchieved")
        .Method<&AndroidSDKController::SDKLoginToServer>("SDKLoginToServer")
        .Method<&AndroidSDKController::SDKTrackTutorialFinish>("SDKTrackTutorialFinish")
        .Method<&AndroidSDKController::SDKBack>("SDKBack")
        .Method<&AndroidSDKController::OnLoginCallback>("OnLoginCallback")
        .Method<&AndroidSDKController::OnLogoutCallback>("OnLogoutCallback");

    // [quick]
    luabind::Class<QuickController, engine::Component>(state, "QuickController")
        .StaticProperty<&QuickController::Instance>("Instance")
        .Method<&QuickController::SDKInit>("SDKInit")
        .Method<&QuickController::SDKLogin>("SDKLogin")
        .Method<&QuickController::SDKLogout>("SDKLogout")
        .Method<&QuickController::QuickExit>("QuickExit")
        .Method<&QuickController::HasExtDialog>("HasExtDialog")
        .Method<&QuickController::GetChennel>("GetChennel")
        .Method<&QuickController::ToCreateRole>("ToCreateRole")
        .Method<&QuickController::ToEnterGame>("ToEnterGame")
        .Method<&QuickController::ToUpdateRole>("ToUpdateRole")
        .Method<&QuickController::SDKPay>("SDKPay");
    // Registers the type by itself; its fields _appId and _publicKey are not bound.
    luabind::Class<HWQuickGameSdkController, engine::Component>(state, "HWQuickGameSdkController");

    // [ios]
    luabind::Class<IosSDKController, engine::Component> ios(state, "IosSDKController");
    // The class binding is kept in a variable so that this loop can go on adding to it. The names
    // are string literals, so the pointers stay valid for the life of the program.
    for (const char* operation : kIosOperations)
        ios.RawMethod(operation, &IosNothing);
}
