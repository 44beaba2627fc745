/*
 * Drives the start-up progress screen from scene settings and game events. LoadSettings only
 * stores object paths, so it has to run before Awake, which resolves them, applies the look for
 * the server type and resets the bar. Start subscribes to the two events and OnDestroy undoes
 * that. Progress from the event and from OnProgress meets in SetMessage, which writes the bar and
 * the label. A reference may be null at any time, so it is checked before use.
 */
#include "startup/update/CheckUpdateScreen.h"

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/event/GameEvent.h"
#include "framework/module/ModuleSystem.h"
#include "host/Main.h"
#include "host/Provider.h"
#include "platform/android/AndroidSDKController.h"
#include "resources/ResourceModule.h"
#include "startup/config/ConfigKeys.h"
#include "startup/config/GlobalDefine.h"
#include "startup/update/BundleUtility.h"
#include "startup/update/MessageBox.h"
#include "framework/utility/UtilityText.h"

ENGINE_REGISTER_TYPE(CheckUpdateScreen, "CheckUpdateScreen", engine::Behaviour)

namespace {

// A zero-based index into GlobalDefine::CSText(), so that table needs at least seven entries.
constexpr size_t kFirstMessageText = 6; // "获取版本信息..."
constexpr float kNoProgress = -1;       // senders use it for "no progress yet"; shown as 0
constexpr float kPercent = 100;
constexpr const char* kPercentGap = "    ";
constexpr const char* kPercentFormat = "{0:#0.0}";
constexpr const char* kAppVersionLabel = "游戏版本: ";
constexpr const char* kPackageVersionLabel = "\n资源版本: ";

using VovavAzurav::EventHandler;
using VovavAzurav::GameEvent;

// Start and OnDestroy both build their handler here, so that the removal names the same object and
// method as the subscription.
EventHandler SetMessageHandler(CheckUpdateScreen* screen) {
    return EventHandler::Bind(screen, &CheckUpdateScreen::Update_SetMessage);
}

EventHandler VersionHandler(CheckUpdateScreen* screen) {
    return EventHandler::Bind(screen, &CheckUpdateScreen::Update_Version);
}

void SetObjectActive(engine::Component* component, bool value) {
    if (component != nullptr) component->gameObject()->SetActive(value);
}

void SetObjectActive(engine::GameObject* go, bool value) {
    if (go != nullptr) go->SetActive(value);
}

void SetColor(engine::Image* image, const engine::Color& color) {
    if (image != nullptr) image->SetColor(color);
}

// AndroidSDKController::SDKTrackResourceStarted (started) or SDKTrackResourceFinished on Provider::AdrSDK();
// nothing while the scripts have set no Android controller there.
void AndroidTrackResourceSeam(bool started) {
    // The cast gives null both when no controller is set and when the one set is of another type.
    auto* sdk = dynamic_cast<AndroidSDKController*>(Provider::AdrSDK());
    if (sdk == nullptr) return;
    if (started) {
        sdk->SDKTrackResourceStarted();
    } else {
        sdk->SDKTrackResourceFinished();
    }
}

} // namespace

void CheckUpdateScreen::LoadSettings(const engine::Settings& settings) {
    settings.Get("slider", m_paths.slider);
    settings.Get("label_progress", m_paths.label_progress);
    settings.Get("slider_bg", m_paths.slider_bg);
    settings.Get("slider_fill", m_paths.slider_fill);
    settings.Get("slider_handle", m_paths.slider_handle);
    settings.Get("logo18", m_paths.logo18);
    settings.Get("_bg", m_paths.bg);
    settings.Get("version", m_paths.version);
    settings.Get("DownloadMaxNum", DownloadMaxNum);
    settings.Get("FailedTryAgain", FailedTryAgain);
    settings.Get("TimeOut", TimeOut);
}

engine::GameObject* CheckUpdateScreen::FindTarget(std::string_view field, const std::string& path) const {
    // An empty path means the reference is deliberately unset, so it stays quiet; only a path that
    // leads nowhere is logged.
    if (path.empty()) return nullptr;
    engine::Transform* target = transform()->Find(path);
    if (target == nullptr) {
        engine::Debug::LogError("CheckUpdateScreen: '" + std::string(field) + "' names no object at '" + path + "'");
        return nullptr;
    }
    return target->gameObject();
}

template <class T> T* CheckUpdateScreen::FindComponent(std::string_view field, const std::string& path) const {
    engine::GameObject* target = FindTarget(field, path);
    // FindTarget has already logged a bad path, so returning quietly keeps it to one error per
    // reference.
    if (target == nullptr) return nullptr;
    T* component = target->GetComponent<T>();
    if (component == nullptr) {
        engine::Debug::LogError("CheckUpdateScreen: '" + std::string(field) + "' at '" + path + "' has no " +
                                engine::TypeOf<T>().FullName());
    }
    return component;
}

void CheckUpdateScreen::ResolveReferences() {
    m_slider.Reset(FindComponent<engine::Slider>("slider", m_paths.slider));
    m_labelProgress.Reset(FindComponent<engine::Text>("label_progress", m_paths.label_progress));
    m_sliderBg.Reset(FindComponent<engine::Image>("slider_bg", m_paths.slider_bg));
    m_sliderFill.Reset(FindComponent<engine::Image>("slider_fill", m_paths.slider_fill));
    // The handle and the logo are only switched on and off, so the plain object is enough; the
    // references whose text, colour or value changes need their component.
    m_sliderHandle.Reset(FindTarget("slider_handle", m_paths.slider_handle));
    m_logo18.Reset(FindTarget("logo18", m_paths.logo18));
    m_bg.Reset(FindComponent<engine::RawImage>("_bg", m_paths.bg));
    m_version.Reset(FindComponent<engine::Text>("version", m_paths.version));
}

// Both branches write the same five elements, so a second call with another type leaves nothing
// over from the first. The bar's two images are hidden through their colour and their objects stay
// active, unlike the handle, the logo and the version label, which are deactivated.
void CheckUpdateScreen::ApplyServerType(int serverType) {
    if (serverType == kHiddenDetailsServerType) {
        SetObjectActive(logo18(), false);
        SetObjectActive(version(), false);
        SetColor(slider_bg(), GlobalDefine::alpha0());
        SetColor(slider_fill(), GlobalDefine::alpha0());
        SetObjectActive(slider_handle(), false);
        return;
    }
    SetObjectActive(version(), true);
    SetObjectActive(logo18(), Provider::Platform_channel() == Config_Platform::varnea);
    SetColor(slider_bg(), GlobalDefine::alpha1());
    SetColor(slider_fill(), GlobalDefine::alpha1());
    SetObjectActive(slider_handle(), true);
}

void CheckUpdateScreen::Awake() {
    ResolveReferences();
    // On a cold start the server list is not fetched yet, so this is the default type (or the previous
    // start's after a soft restart).
    ApplyServerType(Provider::GetServerType());
    // The range is set before the first value, because SetMessage passes fractions from 0 to 1
    // rather than percentages.
    if (engine::Slider* bar = slider()) {
        bar->SetMinValue(0);
        bar->SetMaxValue(1);
    }
    SetMessage(GlobalDefine::CSText()[kFirstMessageText], 0);
    // SetMessage has just written the first message to the label; this blanks it again, so the
    // screen opens with the bar at 0 and no text until the next message.
    if (engine::Text* label = label_progress()) label->SetText("");
}

void CheckUpdateScreen::Start() {
    GameEvent::AddEventListener(kSetMessageEvent, SetMessageHandler(this));
    GameEvent::AddEventListener(kVersionEvent, VersionHandler(this));
}

void CheckUpdateScreen::OnDestroy() {
    // Try-remove: a screen destroyed before it started never subscribed.
    using VovavAzurav::RuntimeId;
    GameEvent::TryRemoveEventListener(RuntimeId::ToRuntimeId(kSetMessageEvent), SetMessageHandler(this));
    GameEvent::TryRemoveEventListener(RuntimeId::ToRuntimeId(kVersionEvent), VersionHandler(this));
    // Dialogs outlive scene loads and would stay on display after this screen is gone. They are
    // hidden without their callbacks being called.
    MessageBox::CloseAll();
}

void CheckUpdateScreen::SetMessage(const std::string& text, float value) {
    // The exact comparison works because -1 has an exact float value; other negative values pass
    // through unchanged.
    if (value == kNoProgress) value = 0;
    // The bar is set before the label is checked, so it still moves in a scene without a label.
    if (engine::Slider* bar = slider()) bar->SetValue(value);
    engine::Text* label = label_progress();
    if (label == nullptr) return;
    // The type is read on each call rather than kept from Awake, since the server list may arrive
    // in between.
    if (Provider::GetServerType() == kHiddenDetailsServerType) {
        label->SetText(text);
        return;
    }
    const float percent = value * kPercent; // single precision, as the rounding of "#0.0" expects
    // A value of 0.256 becomes 25.6, so the label reads the text, four spaces and "25.6%".
    label->SetText(text + kPercentGap + VovavAzurav::Utility::Text::Format(kPercentFormat, percent) + "%");
}

void CheckUpdateScreen::Update_SetMessage(const std::string& text, float percent) { SetMessage(text, percent); }

std::string CheckUpdateScreen::PackageVersionSeam() {
    VovavAzurav::ResourceModule* resource = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>();
    // Without the module the result is empty, and the version label still shows the application's
    // version.
    return resource != nullptr ? resource->GetPackageVersion("") : std::string();
}

void CheckUpdateScreen::Update_Version() {
    engine::Text* label = version();
    if (label == nullptr) return;
    // The second label text starts with a line break, so the application version stands on the
    // first line and the package version on the second.
    label->SetText(kAppVersionLabel + engine::Application::version() + kPackageVersionLabel + PackageVersionSeam());
}

void CheckUpdateScreen::OnProgress(int totalCount, int curCount, long totalBytes, long curBytes) {
    // A zero count would divide by zero: the integer quotient would fault, the float one would put NaN on
    // the label; both read 0 instead.
    const int countQuotient = totalCount == 0 ? 0 : curCount / totalCount;
    // Both counts become floats before the division, so 3 of 4 gives 0.75; the integer quotient
    // above gives 0 for the same input and is only logged.
    const float ratio = totalCount == 0 ? 0.0f : static_cast<float>(curCount) / static_cast<float>(totalCount);
    engine::Debug::LogError(std::to_string(curCount) + "/" + std::to_string(totalCount) + " ||| " +
                            std::to_string(countQuotient));
    engine::Debug::LogError(std::to_string(curBytes) + "/" + std::to_string(totalBytes));
    // The text counts bytes while the bar and percent follow the item counts, so the two can
    // differ: 1 of 4 items with 524288 of 1048576 bytes shows "512 KB/1 MB" beside 25.0%.
    SetMessage(BundleUtility::FormatBytes(curBytes) + "/" + BundleUtility::FormatBytes(totalBytes), ratio);
}

void CheckUpdateScreen::SendTrackStart() { SendTrack(true); }

void CheckUpdateScreen::SendTrackComplete() { SendTrack(false); }

// Both public trackers end here, which keeps the edition check in one place; the flag alone tells
// start from finish.
void CheckUpdateScreen::SendTrack(bool started) {
    // The build platform is always Android (PlatformStr::adr), so only the Android rows can apply:
    //   "varnea":   the device SDK's resource-update start / finish tracking (see AndroidTrackResourceSeam).
    //   "tolbrook": nothing on Android (its tracking exists on iOS only).
    //   any other edition, "quick" included: nothing.
    if (Main::Platform_channel() != Config_Platform::varnea) return;
    AndroidTrackResourceSeam(started);
}
