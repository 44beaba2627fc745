#include "host/Main.h"

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/GameObject.h"
#include "host/LuaCaller.h"
#include "host/LuaResource.h"
#include "host/Provider.h"
#include "startup/config/ConfigKeys.h"

ENGINE_REGISTER_TYPE(Main, "Main", engine::Behaviour)

bool Main::s_isEditor = true;

namespace {

engine::EventHandle g_logHook = 0; // the hook's subscription; one per process, however often the game restarts
bool g_inLogHook = false;          // set while the hook runs: what it logs itself must not come back to it

} // namespace

const std::string& Main::Platform_channel() {
    static const std::string key = BuildKeys::Platform_channel;
    return key;
}
const std::string& Main::Channel() {
    static const std::string key = BuildKeys::Channel;
    return key;
}
const std::string& Main::SubChannel() {
    static const std::string key = BuildKeys::SubChannel;
    return key;
}
bool Main::GetIsEditor() { return s_isEditor; }

bool Main::IsLogHookSubscribed() { return g_logHook != 0; }

void Main::Awake() {
    engine::Application::SetRunInBackground(true);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // The binding layer has no log switch of its own: its lines always reach the console.
    engine::Debug::SetLogEnabled(true);
    if (g_logHook == 0) {
        // Never removed: a soft restart brings a new Main, which must not add a second hook (one exception
        // would reach the scripts once per restart).
        g_logHook = engine::Application::logMessageReceived().Add(
            [](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
                OnReceiveLog(condition, stackTrace, type);
            });
    }
    s_isEditor = engine::Application::isEditor();
    Provider::SetDevelopment(s_isEditor);

    engine::Transform* parent = transform()->parent();
    // Only a root object can be kept; without a parent the script root keeps itself.
    engine::Object::DontDestroyOnLoad(parent != nullptr ? static_cast<engine::Object*>(parent->gameObject())
                                                        : gameObject());

    Provider::SetScriptRoot(gameObject());
    Provider::SetCoroutineStarter(this);
    Provider::SetLuaResource(&LuaResource::Instance());
    Provider::SetSDKControl(engine::GameObject::Find(kSDKControlName));
}

void Main::Update() { LuaCaller::Instance().CallGameUpdate(); }

void Main::FixedUpdate() { LuaCaller::Instance().CallGameFixedUpdate(); }

void Main::LateUpdate() {
    LuaCaller::Instance().CallGameLateUpdate();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) LuaCaller::Instance().CallESCKeyCode();
}

void Main::OnApplicationFocus(bool hasFocus) { LuaCaller::Instance().CallGameOnFocus(hasFocus); }

void Main::OnApplicationPause(bool paused) { LuaCaller::Instance().CallGameOnPause(paused); }

void Main::OnApplicationQuit() { LuaCaller::Instance().CallGameQuit(); }

void Main::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
    LuaCaller::Instance().CallGameSceneLoaded(scene, static_cast<int>(mode));
}

void Main::OnReceiveLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    if (type != engine::LogType::Exception || g_inLogHook) return;
    g_inLogHook = true;
    try {
        LuaCaller::Instance().CallLuaException(condition + "\n" + stackTrace);
    } catch (const std::exception& e) {
        // The scripts' own exception handler failed: log it (the guard keeps it from coming back here).
        engine::Debug::LogException(e);
    }
    g_inLogHook = false;
}
