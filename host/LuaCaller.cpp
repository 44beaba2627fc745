/*
 * Looks up global Lua functions after running the entry script and forwards native events to them.
 * Init replaces the whole set of references, the Call methods use them through CallIfBound, and
 * StopUpdate drops the per-frame ones. The class holds the state's shared core instead of the
 * state itself, so luaState can notice that the state object is gone. Init therefore has to run
 * again for each new state before events reach its scripts.
 */
#include "host/LuaCaller.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "host/Provider.h"
#include "packages/luabind/CJson.h"
#include "packages/luabind/LuaLooper.h"
#include "packages/luabind/LuaState.h"
#include "packages/luapb/Pb.h"

namespace {

constexpr const char* kEntryScript = "Init.lua";

// Every call checks the reference first: before Init, after a dispose or for a missing global nothing runs.
template <class... Args> void CallIfBound(const luabind::LuaFunction& function, const Args&... args) {
    // Whatever the Lua function returns is dropped, so a script cannot answer through these calls.
    if (!function.IsBound()) return;
    function.Call(args...);
}

// The opener of "pb" leaves the module table on the stack; the scripts reach it through package.loaded.
void OpenPb(lua_State* L) {
    // Taken before the push, so that the stack ends at its old height. With 3 values present, the
    // function makes 4, the call swaps it for one result, and settop goes back to 3.
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &luaopen_pb);
    lua_call(L, 0, 1);
    lua_settop(L, top);
}

} // namespace

LuaCaller& LuaCaller::Instance() {
    static LuaCaller instance;
    return instance;
}

void LuaCaller::Init(luabind::LuaState* state) {
    // Tested before anything is released, so a null state leaves the earlier bindings working.
    if (state == nullptr) throw std::invalid_argument("LuaState cannot be null.");
    // References of an earlier state must not survive a failed start of this one.
    for (luabind::LuaFunction* function : References())
        function->Release();
    // Stored ahead of the disposed check, so luaState refers to this state's core even when Init
    // stops there.
    _luaState = state->core();
    // Only forgets the earlier looper; the component itself is not destroyed here.
    _luaLooper.Reset(nullptr);
    // A disposed state ends the start quietly, with every reference already released, so the Call
    // methods do nothing.
    if (state->IsDisposed()) return;

    lua_State* L = state->L();
    // The libraries are opened before the entry script runs, so that it can already use them while
    // loading.
    OpenPb(L);
    luabind::OpenCJson(L);

    if (engine::GameObject* root = Provider::ScriptRoot()) {
        auto* looper = root->GetComponent<luabind::LuaLooper>();
        // An existing looper is reused, so repeated starts do not pile up components on the script
        // root.
        if (looper == nullptr) looper = root->AddComponent<luabind::LuaLooper>();
        looper->SetLuaState(state);
        _luaLooper.Reset(looper);
    }

    // Has to come before the lookups, because this script is what sets up the globals. If it
    // throws, the lookups are skipped.
    state->DoFile(kEntryScript);

    // Frame and application functions first, then the network functions, then the others.
    _gameStart = state->GetFunction("_G.Start");
    _gameFixedUpdate = state->GetFunction("_G.FixedUpdate");
    _gameUpdate = state->GetFunction("_G.Update");
    _gameLateUpdate = state->GetFunction("_G.LateUpdate");
    _gameOnFocus = state->GetFunction("_G.OnApplicationFocus");
    _gameOnPause = state->GetFunction("_G.OnApplicationPause");
    _gameOnQuit = state->GetFunction("_G.OnApplicationQuit");
    _gameOnSceneLoaded = state->GetFunction("_G.OnSceneLoaded");
    _gameEscKeyCode = state->GetFunction("_G.EscKeyCode");
    _gameSessionStateChanged = state->GetFunction("_G.OnSessionStateChanged");
    _gameReconnect = state->GetFunction("_G.Reconnect");
    // From here on several Lua names differ from the member names, so a function renamed in the
    // scripts must be changed in these strings.
    _webRequestResult = state->GetFunction("_G.OnReceiveMessageByHttp");
    _webRequestFailed = state->GetFunction("_G.OnReceiveMessageByHttpFailed");
    _luaResRelease = state->GetFunction("_G.OnResRelease");
    _luaException = state->GetFunction("_G.OnLuaException");
    _sdkLogin = state->GetFunction("_G.OnSDKLogin");
    _sdkLogout = state->GetFunction("_G.OnSDKLogout");
    _sdkHWLogin = state->GetFunction("_G.HWQuickSdkLogin");
    _sdkMiLogin = state->GetFunction("_G.MiQuickSdkLogin");
    _sdkVivoLogin = state->GetFunction("_G.VivoQuickSdkLogin");
}

// The position in this list is the index that IsBound takes: 0 is _gameStart, 11 is
// _webRequestResult and 19 is _sdkVivoLogin. A new function needs its lookup in Init, an entry
// here and a larger kGlobalCount together. Too few entries would leave null pointers for Init to
// dereference; too many do not compile.
std::array<luabind::LuaFunction*, LuaCaller::kGlobalCount> LuaCaller::References() {
    return {&_gameStart,     &_gameFixedUpdate,  &_gameUpdate,        &_gameLateUpdate, &_gameOnFocus,
            &_gameOnPause,   &_gameOnQuit,       &_gameOnSceneLoaded, &_gameEscKeyCode, &_gameSessionStateChanged,
            &_gameReconnect, &_webRequestResult, &_webRequestFailed,  &_luaResRelease,  &_luaException,
            &_sdkLogin,      &_sdkLogout,        &_sdkHWLogin,        &_sdkMiLogin,     &_sdkVivoLogin};
}

std::array<const luabind::LuaFunction*, LuaCaller::kGlobalCount> LuaCaller::References() const {
    std::array<const luabind::LuaFunction*, kGlobalCount> result{};
    // The cast lets both overloads share one list. The pointers are only copied, and the caller
    // receives them as pointers to const.
    const auto mutableReferences = const_cast<LuaCaller*>(this)->References();
    std::copy(mutableReferences.begin(), mutableReferences.end(), result.begin());
    return result;
}

// The shared core stays valid after the state object has gone, so its owner field can still be
// read then.
luabind::LuaState* LuaCaller::luaState() const { return _luaState != nullptr ? _luaState->owner : nullptr; }

// The range test comes first, so index 20 gives false without touching the array.
bool LuaCaller::IsBound(size_t index) const { return index < kGlobalCount && References()[index]->IsBound(); }

void LuaCaller::CallGameStart() { CallIfBound(_gameStart); }
void LuaCaller::CallGameUpdate() { CallIfBound(_gameUpdate); }
void LuaCaller::CallGameFixedUpdate() { CallIfBound(_gameFixedUpdate); }
void LuaCaller::CallGameLateUpdate() { CallIfBound(_gameLateUpdate); }
void LuaCaller::CallGameQuit() { CallIfBound(_gameOnQuit); }
void LuaCaller::CallESCKeyCode() { CallIfBound(_gameEscKeyCode); }
void LuaCaller::CallLuaResRelaese() { CallIfBound(_luaResRelease); }
void LuaCaller::CallGameReconnect() { CallIfBound(_gameReconnect); }
void LuaCaller::CallGameOnFocus(bool hasFocus) { CallIfBound(_gameOnFocus, hasFocus); }
void LuaCaller::CallGameOnPause(bool paused) { CallIfBound(_gameOnPause, paused); }
void LuaCaller::CallGameSceneLoaded(engine::Scene* scene, int mode) { CallIfBound(_gameOnSceneLoaded, scene, mode); }
void LuaCaller::CallGameSessionStateChanged(int state) { CallIfBound(_gameSessionStateChanged, state); }
void LuaCaller::CallWebRequest(const std::string& text) { CallIfBound(_webRequestResult, text); }
void LuaCaller::CallWebRequestFailed(const std::string& text) { CallIfBound(_webRequestFailed, text); }
void LuaCaller::CallLuaException(const std::string& text) { CallIfBound(_luaException, text); }
void LuaCaller::CallSDKLogin(const std::string& text) { CallIfBound(_sdkLogin, text); }
void LuaCaller::CallSDKLogout(const std::string& text) { CallIfBound(_sdkLogout, text); }
void LuaCaller::CallHWSDKLogin(const std::string& text) { CallIfBound(_sdkHWLogin, text); }
void LuaCaller::CallMiSDKLogin(const std::string& text) { CallIfBound(_sdkMiLogin, text); }
void LuaCaller::CallVivoSDKLogin(const std::string& text) { CallIfBound(_sdkVivoLogin, text); }

// The other functions stay bound: after this CallGameUpdate does nothing, while CallGameQuit still
// reaches Lua. Only another Init binds the three again.
void LuaCaller::StopUpdate() {
    _gameUpdate.Release();
    _gameFixedUpdate.Release();
    _gameLateUpdate.Release();
}
