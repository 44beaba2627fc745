#pragma once
// The progress screen of the start scene "Init": a bar and one message line driven by the event
// "Update_SetMessage" (text, progress 0..1), the version label and the age-rating logo.
//
// Scene settings: the references "slider", "label_progress", "slider_bg", "slider_fill", "slider_handle",
// "logo18", "_bg" and "version" are texts holding the path of the target object below this component's own
// object ("Canvas/Slider/Fill"); an empty or missing path leaves the reference unset, and a path that finds
// no object (or no component of the right kind) is logged as an error when the component wakes.
// "DownloadMaxNum", "FailedTryAgain" and "TimeOut" are integers that nothing reads.

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"

namespace engine {
class Image;
class RawImage;
class Slider;
class Text;
} // namespace engine

class CheckUpdateScreen : public engine::Behaviour {
    ENGINE_TYPE(CheckUpdateScreen)
public:
    static constexpr const char* kSetMessageEvent = "Update_SetMessage"; // (std::string text, float progress)
    static constexpr const char* kVersionEvent = "Update_Version";       // no payload
    static constexpr int kHiddenDetailsServerType = 1; // hides the version, the logo, the percent and the bar

    // Shows one message: the bar at `value` (-1 counts as 0) and the text with its percent ("#0.0" + "%"),
    // or the text alone when the server type is 1.
    void SetMessage(const std::string& text, float value);
    // Handler of "Update_SetMessage".
    void Update_SetMessage(const std::string& text, float percent);
    // Handler of "Update_Version": the application's and the content's version on the version label.
    void Update_Version();
    // A byte-count progress: "cur/total" in byte units, the bar at curCount / totalCount (0 when the count
    // is 0). Logged on the error channel first.
    void OnProgress(int totalCount, int curCount, long totalBytes, long curBytes);
    // Reports the start and the end of the content update to the edition's device SDK (none in this build).
    void SendTrackStart();
    void SendTrackComplete();

    // The default package's version (ResourceModule::GetPackageVersion) for the version label; empty without one.
    static std::string PackageVersionSeam();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LoadSettings(const engine::Settings& settings) override;

    // The scene's references, null while unset or destroyed.
    engine::Slider* slider() const { return m_slider.Get(); }
    engine::Text* label_progress() const { return m_labelProgress.Get(); }
    engine::Image* slider_bg() const { return m_sliderBg.Get(); }
    engine::Image* slider_fill() const { return m_sliderFill.Get(); }
    engine::GameObject* slider_handle() const { return m_sliderHandle.Get(); }
    engine::GameObject* logo18() const { return m_logo18.Get(); }
    engine::RawImage* _bg() const { return m_bg.Get(); }
    engine::Text* version() const { return m_version.Get(); }

    int DownloadMaxNum = 0;
    int FailedTryAgain = 0;
    int TimeOut = 0;

private:
    struct Paths {
        std::string slider, label_progress, slider_bg, slider_fill, slider_handle, logo18, bg, version;
    };

    void ResolveReferences();
    engine::GameObject* FindTarget(std::string_view field, const std::string& path) const;
    template <class T> T* FindComponent(std::string_view field, const std::string& path) const;
    void ApplyServerType(int serverType);
    void SendTrack(bool started);

    Paths m_paths;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_labelProgress;
    engine::Ref<engine::Image> m_sliderBg;
    engine::Ref<engine::Image> m_sliderFill;
    engine::Ref<engine::GameObject> m_sliderHandle;
    engine::Ref<engine::GameObject> m_logo18;
    engine::Ref<engine::RawImage> m_bg; // the background picture; never touched here
    engine::Ref<engine::Text> m_version;
};
