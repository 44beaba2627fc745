#pragma once
// The game scene's entry component on the script root: prepares the application, hooks the engine's log so
// that exceptions reach the scripts, keeps its parent across scene loads, fills Provider, and forwards every
// frame, physics step and application event to the scripts' global functions through LuaCaller. It also
// holds the build's compile-time keys.

#include <string>

#include "engine/console/Debug.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Scene.h"

class Main : public engine::Behaviour {
    ENGINE_TYPE(Main)
public:
    static constexpr const char* kSDKControlName = "SDKControl"; // the object that Provider.SDKControl names

    // The build's keys (platform "quick", channel "mirel_wendle", sub-channel "mirel").
    static const std::string& Platform_channel();
    static const std::string& Channel();
    static const std::string& SubChannel();
    // True until a Main wakes; then the engine's editor flag.
    static bool GetIsEditor();

    // Runs in background, never sleeps, logging on, the log hook (once per process), the editor flag into
    // isEditor and Provider.Development, the parent kept across loads (the object itself when it has no
    // parent), then Provider's ScriptRoot, CoroutineStarter, LuaResource and SDKControl.
    void Awake() override;
    // "_G.Update" / "_G.FixedUpdate"; a Lua error ends the callback (the engine logs it as an exception).
    void Update() override;
    void FixedUpdate() override;
    // "_G.LateUpdate", then "_G.EscKeyCode" when the back (Escape) key went down this frame.
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The log hook: an exception-type message goes to "_G.OnLuaException" as message + "\n" + stack trace;
    // other types are ignored. An error raised by "_G.OnLuaException" itself is logged as an exception and
    // not passed on again.
    static void OnReceiveLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    // Forwards to "_G.OnSceneLoaded"; nothing subscribes it to scene loads.
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);

    // True once a Main has put the log hook on the engine's log event (it stays for the process).
    static bool IsLogHookSubscribed();

protected:
    static bool s_isEditor;
};
