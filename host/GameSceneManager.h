#pragma once
// The loading screen of the scene "Game": shows the versions, starts the Lua host, drives the loading bar
// and runs the soft restart back to the start scene "Init".
//
// Scene settings: "sliderProgress", "labelProgress", "slider_bg", "slider_fill", "slider_handle",
// "loadingUI", "logo18" and "version" are texts holding the path of the target object below this
// component's own object ("Loading/Slider"); an empty or missing path leaves the reference unset, and a
// path that finds no object (or no component of the right kind) is logged as an error when it wakes.
//
// The label: a jump of the bar (and the end of an animation) writes the label once, and it stays; only
// while the bar is animated does the label follow the moving value every frame.

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "packages/tween/Tween.h"

namespace engine {
class Image;
class Slider;
class Text;
} // namespace engine

class GameSceneManager : public engine::Behaviour {
    ENGINE_TYPE(GameSceneManager)
public:
    static constexpr int kHiddenDetailsServerType = 1; // shows texts only: no percent, no bar colours
    static constexpr float kDefaultTime = -1;          // OnProgress time standing for kTweenSeconds
    static constexpr float kTweenSeconds = 0.5f;       // the bar's animation, scaled seconds
    static constexpr size_t kRestartText = 3;          // start-up text "发现更新 " shown during the restart
    static constexpr const char* kUIRootName = "UIRoot";
    static constexpr const char* kGameEnterName = "GameEnter"; // the kept parent of the script root
    static constexpr const char* kStartSceneName = "Init";

    // Logs "--------------------GameSceneManager Init", shows the versions and starts the scene's
    // LuaManager (LoadStart). Called once after "Game" is loaded.
    void DoStart();
    // Moves the bar to `value` (below 0 counts as 0) and writes the label (see the class comment):
    // a value of 0 or below the bar jumps; a higher one is animated over kTweenSeconds unless `time` is 0.
    // Server type 1: the label shows `text` alone and the bar stays.
    void OnProgress(const std::string& text, float value, float time);
    // Shows or hides the bar's object.
    void OnProgressActive(bool active);
    // Shows or hides the whole loading screen.
    void OnSetActive(bool active);
    // The bar's maximum.
    void SetProgress(float max);
    // Starts the soft restart and returns at once: end of frame, the loading screen with text 3, one frame,
    // then "UIRoot", the Lua state and its driver, the server session, the game object pool and the assets
    // go, the framework shuts down, "GameEnter" is destroyed and "Init" loads. An error ends it (logged).
    void ReStart();

    // The default package's version (ResourceModule::GetPackageVersion) for the version label; empty without one.
    static std::string PackageVersionSeam();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void LoadSettings(const engine::Settings& settings) override;

    // The scene's references, null while unset or destroyed.
    engine::Slider* sliderProgress() const { return m_sliderProgress.Get(); }
    engine::Text* labelProgress() const { return m_labelProgress.Get(); }
    engine::Image* slider_bg() const { return m_sliderBg.Get(); }
    engine::Image* slider_fill() const { return m_sliderFill.Get(); }
    engine::GameObject* slider_handle() const { return m_sliderHandle.Get(); }
    engine::GameObject* loadingUI() const { return m_loadingUI.Get(); }
    engine::GameObject* logo18() const { return m_logo18.Get(); }
    engine::Text* version() const { return m_version.Get(); }
    // The text of the running animation; "" when none runs.
    const std::string& saveText() const { return m_saveText; }
    // True while the bar is being animated.
    bool IsAnimating() const { return m_tween.IsActive(); }

private:
    struct Paths {
        std::string sliderProgress, labelProgress, slider_bg, slider_fill, slider_handle, loadingUI, logo18, version;
    };

    void ResolveReferences();
    engine::GameObject* FindTarget(std::string_view field, const std::string& path) const;
    template <class T> T* FindComponent(std::string_view field, const std::string& path) const;
    void Jump(const std::string& text, float value, float percent);
    void Animate(const std::string& text, float value);
    void StopAnimation();
    void SetLabel(const std::string& text);

    Paths m_paths;
    engine::Ref<engine::Slider> m_sliderProgress;
    engine::Ref<engine::Text> m_labelProgress;
    engine::Ref<engine::Image> m_sliderBg;
    engine::Ref<engine::Image> m_sliderFill;
    engine::Ref<engine::GameObject> m_sliderHandle;
    engine::Ref<engine::GameObject> m_loadingUI;
    engine::Ref<engine::GameObject> m_logo18;
    engine::Ref<engine::Text> m_version;
    std::string m_saveText;
    tween::Tween m_tween;
};
