/*
 * Drives a loading bar with its percent label and tears the running game down for a soft restart.
 * Paths stored by LoadSettings become object references in Awake, and later code reads them
 * through accessors that may give null, so a missing widget loses only its own effect. OnProgress
 * chooses between Jump, which writes the label once, and Animate, which leaves a tween and a text
 * for Update to redraw each frame. Both begin with StopAnimation, so m_tween and m_saveText
 * describe one animation at most. ReStart hands the teardown to a routine that no component owns.
 */
#include "host/GameSceneManager.h"

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/module/ModuleSystem.h"
#include "host/LuaManager.h"
#include "host/Provider.h"
#include "host/RestartSeams.h"
#include "host/detail/FindObjectOfType.h"
#include "packages/luabind/LuaLooper.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "startup/config/ConfigKeys.h"
#include "startup/config/GlobalDefine.h"
#include "framework/utility/UtilityText.h"

ENGINE_REGISTER_TYPE(GameSceneManager, "GameSceneManager", engine::Behaviour)

namespace {

constexpr float kPercent = 100;
constexpr float kFullRange = 1; // a bar maximum whose values already are the fraction
constexpr const char* kPercentGap = "    ";
constexpr const char* kPercentFormat = "{0:#0.0}";
constexpr const char* kAppVersionLabel = "游戏版本: ";
constexpr const char* kPackageVersionLabel = "\n资源版本: ";

// Asked anew on each call instead of being stored, so a changed server type counts from the next
// call on.
bool HidesDetails() { return Provider::GetServerType() == GameSceneManager::kHiddenDetailsServerType; }

// The percent is a single-precision product, as the rounding of "#0.0" expects (seven significant digits
// first). The framework's formatter has no custom patterns yet; the update screen's formatter has this one.
std::string WithPercent(const std::string& text, float percent) {
    return text + kPercentGap + VovavAzurav::Utility::Text::Format(kPercentFormat, percent) + "%";
}

void SetObjectActive(engine::GameObject* go, bool value) {
    if (go != nullptr) go->SetActive(value);
}

void SetColor(engine::Image* image, const engine::Color& color) {
    if (image != nullptr) image->SetColor(color);
}

// Detached from every component: the restart destroys the objects that could own it.
tasks::Task<> RestartRoutine(engine::Ref<GameSceneManager> screen) {
    // Suspends until the frame has ended, so the code that asked for the restart is not running
    // while its objects go. The screen may vanish during the wait, hence the check on the
    // reference below.
    co_await tasks::WaitForEndOfFrame();
    if (GameSceneManager* manager = screen.Get()) {
        manager->OnProgressActive(false);
        manager->OnSetActive(true);
        // A value of 0 takes the jump branch of OnProgress, so the text appears at once and
        // kDefaultTime has no effect here.
        manager->OnProgress(GlobalDefine::CSText()[GameSceneManager::kRestartText], 0, GameSceneManager::kDefaultTime);
    }
    // Gives the restart text one frame to be drawn before the teardown starts.
    co_await tasks::NextFrame();

    if (engine::GameObject* uiRoot = engine::GameObject::Find(GameSceneManager::kUIRootName))
        engine::Object::Destroy(uiRoot);
    if (engine::GameObject* scriptRoot = Provider::ScriptRoot()) {
        // The host must be disposed before the looper is cleared: without a state of its own,
        // LuaManager::L falls back to the looper's state and would find null.
        if (auto* host = scriptRoot->GetComponent<LuaManager>()) host->Dispose();
        if (auto* looper = scriptRoot->GetComponent<luabind::LuaLooper>()) {
            looper->SetLuaState(nullptr);
            engine::Object::Destroy(looper);
        }
    }
    // Session, pool and assets are released while the module system is still up; Shutdown comes
    // after them.
    RestartSeams::DisposeGameSession();
    RestartSeams::DisposePoolManager();
    RestartSeams::ForceUnloadAllAssets();
    VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
    // This object is the parent of the script root, so it goes only after the host and looper on
    // that root have been dealt with.
    if (engine::GameObject* gameEnter = engine::GameObject::Find(GameSceneManager::kGameEnterName))
        engine::Object::Destroy(gameEnter);
    co_await engine::SceneManager::LoadSceneAsync(GameSceneManager::kStartSceneName, engine::LoadSceneMode::Single);
}

} // namespace

// Only stores the texts. Awake does the lookups, so the settings have to be loaded before it runs.
void GameSceneManager::LoadSettings(const engine::Settings& settings) {
    settings.Get("sliderProgress", m_paths.sliderProgress);
    settings.Get("labelProgress", m_paths.labelProgress);
    settings.Get("slider_bg", m_paths.slider_bg);
    settings.Get("slider_fill", m_paths.slider_fill);
    settings.Get("slider_handle", m_paths.slider_handle);
    settings.Get("loadingUI", m_paths.loadingUI);
    settings.Get("logo18", m_paths.logo18);
    settings.Get("version", m_paths.version);
}

engine::GameObject* GameSceneManager::FindTarget(std::string_view field, const std::string& path) const {
    if (path.empty()) return nullptr;
    engine::Transform* target = transform()->Find(path);
    if (target == nullptr) {
        engine::Debug::LogError("GameSceneManager: '" + std::string(field) + "' names no object at '" + path + "'");
        return nullptr;
    }
    return target->gameObject();
}

template <class T> T* GameSceneManager::FindComponent(std::string_view field, const std::string& path) const {
    engine::GameObject* target = FindTarget(field, path);
    // FindTarget has already logged a bad path, and an empty path is allowed, so nothing more is
    // reported here.
    if (target == nullptr) return nullptr;
    T* component = target->GetComponent<T>();
    if (component == nullptr) {
        engine::Debug::LogError("GameSceneManager: '" + std::string(field) + "' at '" + path + "' has no " +
                                engine::TypeOf<T>().Name());
    }
    return component;
}

// The handle, loading screen and logo are kept as plain objects because they are only switched on
// and off; the others need a component whose value, colour or text is set.
void GameSceneManager::ResolveReferences() {
    m_sliderProgress.Reset(FindComponent<engine::Slider>("sliderProgress", m_paths.sliderProgress));
    m_labelProgress.Reset(FindComponent<engine::Text>("labelProgress", m_paths.labelProgress));
    m_sliderBg.Reset(FindComponent<engine::Image>("slider_bg", m_paths.slider_bg));
    m_sliderFill.Reset(FindComponent<engine::Image>("slider_fill", m_paths.slider_fill));
    m_sliderHandle.Reset(FindTarget("slider_handle", m_paths.slider_handle));
    m_loadingUI.Reset(FindTarget("loadingUI", m_paths.loadingUI));
    m_logo18.Reset(FindTarget("logo18", m_paths.logo18));
    m_version.Reset(FindComponent<engine::Text>("version", m_paths.version));
}

void GameSceneManager::Awake() { ResolveReferences(); }

void GameSceneManager::Start() {
    const bool hidesDetails = HidesDetails();
    SetObjectActive(logo18(), !hidesDetails && Provider::Platform_channel() == Config_Platform::varnea);
    if (engine::Slider* bar = sliderProgress()) {
        // With a range of 0 to 1 the bar's value is itself the fraction, so 0.25 stands for 25
        // percent.
        bar->SetMinValue(0);
        bar->SetMaxValue(1);
        bar->SetValue(0);
    }
    const engine::Color& barColor = hidesDetails ? GlobalDefine::alpha0() : GlobalDefine::alpha1();
    SetColor(slider_bg(), barColor);
    SetColor(slider_fill(), barColor);
    SetObjectActive(slider_handle(), !hidesDetails);
}

void GameSceneManager::Update() {
    // Only a moving bar rewrites the label; a label written by a jump or at the end of an animation stays.
    if (HidesDetails() || !m_tween.IsActive()) return;
    engine::Slider* bar = sliderProgress();
    // An animation started with an empty text keeps the label blank while it runs, instead of
    // showing a bare percent.
    if (m_saveText.empty() || bar == nullptr) {
        SetLabel("");
        return;
    }
    SetLabel(WithPercent(m_saveText, bar->value() * kPercent));
}

void GameSceneManager::OnDestroy() { StopAnimation(); }

void GameSceneManager::SetLabel(const std::string& text) {
    if (engine::Text* label = labelProgress()) label->SetText(text);
}

// Clears the handle and the text together, so IsAnimating and saveText agree afterwards.
void GameSceneManager::StopAnimation() {
    if (m_tween) m_tween.Kill();
    m_tween = {};
    m_saveText.clear();
}

// Takes the percent apart from the bar value because their units can differ: with a maximum of 4,
// value 1 is 25 percent. A running tween is stopped first, or its next step would overwrite the
// value.
void GameSceneManager::Jump(const std::string& text, float value, float percent) {
    StopAnimation();
    if (engine::Slider* bar = sliderProgress()) bar->SetValue(value);
    SetLabel(WithPercent(text, percent));
}

void GameSceneManager::Animate(const std::string& text, float value) {
    StopAnimation();
    engine::Slider* bar = sliderProgress();
    // Without a bar there is nothing to move, so the label gets the final percent straight away.
    if (bar == nullptr) {
        SetLabel(WithPercent(text, value * kPercent));
        return;
    }
    // Has to follow StopAnimation, which empties this field.
    m_saveText = text;
    // The callbacks run in later frames, when the bar or this screen may be gone, so they hold
    // references that they check on each use. The text is captured by copy for the same reason.
    engine::Ref<engine::Slider> barRef(bar);
    engine::Ref<GameSceneManager> self(this);
    m_tween = tween::To([barRef] { return barRef != nullptr ? barRef->value() : 0.0f; },
                        [barRef](float v) {
                            if (engine::Slider* target = barRef.Get()) target->SetValue(v);
                        },
                        value, kTweenSeconds)
                  .SetLink(this)
                  .OnComplete([self, text, value] {
                      GameSceneManager* manager = self.Get();
                      if (manager == nullptr) return;
                      // Update stops writing once the tween is inactive, so the exact end value is
                      // written here; a target of 0.8 ends at 80 percent.
                      manager->m_saveText.clear();
                      manager->SetLabel(WithPercent(text, value * kPercent));
                  });
}

void GameSceneManager::OnProgress(const std::string& text, float value, float time) {
    if (HidesDetails()) {
        SetLabel(text);
        return;
    }
    if (value < 0) value = 0;
    engine::Slider* bar = sliderProgress();
    // During an animation this is the moving value, not the target. Halfway from 0.2 to 0.8 the
    // bar stands near 0.5, so a new value of 0.6 still animates.
    const float current = bar != nullptr ? bar->value() : 0.0f;
    // Only a strictly lower value jumps back. With the bar at 0.6, 0.4 jumps, while 0.6 and 0.8 go
    // on to the time check.
    if (value == 0 || value < current) {
        Jump(text, value, value * kPercent);
        return;
    }
    // Any time other than 0 (kDefaultTime included) animates over the same half second.
    if (time != 0) {
        Animate(text, value);
        return;
    }
    // The percent is relative to the maximum: value 2 of 4 gives 2 / 4 * 100 = 50. A missing bar
    // counts as a maximum of 1.
    const float max = bar != nullptr ? bar->maxValue() : kFullRange;
    Jump(text, value, max == kFullRange ? value * kPercent : value / max * kPercent);
}

void GameSceneManager::OnProgressActive(bool active) {
    if (engine::Slider* bar = sliderProgress()) bar->gameObject()->SetActive(active);
}

void GameSceneManager::OnSetActive(bool active) { SetObjectActive(loadingUI(), active); }

// Start sets the maximum to 1, so a value given before Start is overwritten.
void GameSceneManager::SetProgress(float max) {
    if (engine::Slider* bar = sliderProgress()) bar->SetMaxValue(max);
}

std::string GameSceneManager::PackageVersionSeam() {
    VovavAzurav::ResourceModule* resource = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>();
    return resource != nullptr ? resource->GetPackageVersion("") : std::string();
}

void GameSceneManager::DoStart() {
    engine::Debug::Log("--------------------GameSceneManager Init");
    if (engine::Text* label = version())
        label->SetText(kAppVersionLabel + engine::Application::version() + kPackageVersionLabel + PackageVersionSeam());
    // The version label is optional, but without a host no script can start, so that case is
    // logged. LoadStart finds this screen in turn and reports back through OnProgress.
    LuaManager* host = host_detail::FindObjectOfType<LuaManager>();
    if (host == nullptr) {
        engine::Debug::LogError("GameSceneManager: the scene has no LuaManager to start");
        return;
    }
    host->LoadStart();
}

void GameSceneManager::ReStart() { RestartRoutine(engine::Ref<GameSceneManager>(this)).Forget(); }
