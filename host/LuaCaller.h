#pragma once
// The single door through which the native side calls the scripts: the 20 global Lua functions, looked
// up once by Init, each called through a protected call. A call whose function is not bound does nothing;
// a Lua error comes back as luabind::LuaException and ends the native callback that made the call.

#include <array>
#include <string>

#include "engine/core/Object.h"
#include "packages/luabind/LuaFunction.h"
#include "packages/luabind/LuaLooper.h"

namespace engine {
class Scene;
}
namespace luabind {
class LuaState;
} // namespace luabind

class LuaCaller {
public:
    // The singleton; created on first use, lives for the whole process (it survives the soft restart).
    static LuaCaller& Instance();

    // Opens "pb", "cjson" and "cjson.safe", hands the state to the driver on Provider.ScriptRoot (adding
    // one when there is none; no driver without a script root), runs "Init.lua" and looks the globals up
    // in order. The globals of an earlier state are forgotten first, so a failing "Init.lua" (its
    // LuaException propagates) leaves nothing bound. A null state throws std::invalid_argument
    // "LuaState cannot be null." and changes nothing. Borrowed: the state outlives its references.
    void Init(luabind::LuaState* state);

    void CallGameStart();
    void CallGameUpdate();
    void CallGameFixedUpdate();
    void CallGameLateUpdate();
    void CallGameQuit();
    void CallESCKeyCode();
    void CallLuaResRelaese();
    void CallGameReconnect();
    void CallGameOnFocus(bool hasFocus);
    void CallGameOnPause(bool paused);
    void CallGameSceneLoaded(engine::Scene* scene, int mode);
    void CallGameSessionStateChanged(int state);
    void CallWebRequest(const std::string& text);
    void CallWebRequestFailed(const std::string& text);
    void CallLuaException(const std::string& text);
    void CallSDKLogin(const std::string& text);
    void CallSDKLogout(const std::string& text);
    void CallHWSDKLogin(const std::string& text);
    void CallMiSDKLogin(const std::string& text);
    void CallVivoSDKLogin(const std::string& text);

    // Unbinds the three per-frame references.
    void StopUpdate();

    // The state given to Init; null before, and once that state object is gone.
    luabind::LuaState* luaState() const;
    // The per-frame driver that Init handed the state to; null when the script root was missing or the
    // driver has been destroyed.
    luabind::LuaLooper* luaLooper() const { return _luaLooper.Get(); }
    // Whether the global at `index` (0..kGlobalCount-1, in lookup order) is bound now.
    bool IsBound(size_t index) const;

    static constexpr size_t kGlobalCount = 20; // global functions looked up by Init

private:
    LuaCaller() = default;
    // The references in lookup order.
    std::array<luabind::LuaFunction*, kGlobalCount> References();
    std::array<const luabind::LuaFunction*, kGlobalCount> References() const;

    // The state's shared core: tells whether the state object still exists without keeping it alive.
    std::shared_ptr<luabind::detail::StateCore> _luaState;
    engine::Ref<luabind::LuaLooper> _luaLooper;
    luabind::LuaFunction _gameStart, _gameFixedUpdate, _gameUpdate, _gameLateUpdate, _gameOnFocus, _gameOnPause,
        _gameOnQuit, _gameOnSceneLoaded, _gameEscKeyCode, _gameSessionStateChanged, _gameReconnect, _webRequestResult,
        _webRequestFailed, _luaResRelease, _luaException, _sdkLogin, _sdkLogout, _sdkHWLogin, _sdkMiLogin,
        _sdkVivoLogin;
};
