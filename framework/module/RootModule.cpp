/*
 * Connects the engine's component callbacks to the framework. Awake turns the stored settings into
 * live state: helpers created by type name first, then engine-wide values such as frame rate and
 * time scale, then the low-memory subscription. From there Update refreshes GameTime and passes
 * its deltas to ModuleImpSystem, until OnDestroy drops the subscription and shuts that system
 * down. Changes to speed, frame rate, background running and sleep write both the field and the
 * engine value, so the getters can answer from the fields alone. Pausing is simply a stored speed
 * of 0.
 */
#include "framework/module/RootModule.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/FrameworkSeams.h"
#include "framework/module/GameTime.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/Version.h"
#include "framework/utility/UtilityAssembly.h"
#include "framework/utility/UtilityConverter.h"
#include "framework/utility/UtilityJson.h"
#include "framework/utility/UtilityText.h"
#include "packages/tasks/Routine.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::RootModule, "VovavAzurav.RootModule", VovavAzurav::Module)

namespace {
// Distance from 1 that still counts as normal speed: 1.005 passes, 1.02 does not.
constexpr float kNormalSpeedTolerance = 0.01f;

// Creates a helper of the named type as interface I; null with `reason` set on failure.
template <class I>
std::unique_ptr<I> CreateHelperInstance(const std::string& typeName, bool& typeMissing) {
    // Tells the two null results apart: true means the name matched no type, false with a null
    // result means the type was found but gave no instance. The callers choose their message by
    // it.
    typeMissing = false;
    const engine::Type* type = Utility::Assembly::GetType(typeName);
    if (type == nullptr) {
        typeMissing = true;
        return nullptr;
    }
    std::unique_ptr<engine::Reflected> instance = type->CreateInstance();
    if (!instance) return nullptr;
    I* helper = dynamic_cast<I*>(instance.get());
    if (helper == nullptr) {
        throw VovavAzuravException(
            Utility::Text::Format("Type '{0}' is not assignable from '{1}'.", I::StaticType().FullName(), typeName));
    }
    instance.release();
    return std::unique_ptr<I>(helper);
}
} // namespace

// m_lowMemoryHandle is not copied and starts at 0: the subscribed callback captures the source
// object, so a copy must not hold, or later remove, that subscription.
RootModule::RootModule(const RootModule& other)
    : Module(other), m_GameSpeedBeforePause(other.m_GameSpeedBeforePause), m_EditorLanguage(other.m_EditorLanguage),
      m_TextHelperTypeName(other.m_TextHelperTypeName), m_VersionHelperTypeName(other.m_VersionHelperTypeName),
      m_LogHelperTypeName(other.m_LogHelperTypeName), m_JsonHelperTypeName(other.m_JsonHelperTypeName),
      m_FrameRate(other.m_FrameRate), m_GameSpeed(other.m_GameSpeed), m_RunInBackground(other.m_RunInBackground),
      m_NeverSleep(other.m_NeverSleep) {}

// Only fills the fields; nothing reaches the engine until Awake applies them, unlike the setters,
// which apply at once.
void RootModule::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_EditorLanguage", m_EditorLanguage);
    settings.Get("m_TextHelperTypeName", m_TextHelperTypeName);
    settings.Get("m_VersionHelperTypeName", m_VersionHelperTypeName);
    settings.Get("m_LogHelperTypeName", m_LogHelperTypeName);
    settings.Get("m_JsonHelperTypeName", m_JsonHelperTypeName);
    settings.Get("m_FrameRate", m_FrameRate);
    settings.Get("m_GameSpeed", m_GameSpeed);
    settings.Get("m_RunInBackground", m_RunInBackground);
    settings.Get("m_NeverSleep", m_NeverSleep);
}

// The order matters: the version and log helpers must be in place before the version lines are
// logged, and GameTime is filled last so that it holds valid values before the first Update.
void RootModule::Awake() {
    Module::Awake();
    InitTextHelper();
    InitVersionHelper();
    InitLogHelper();
    Log::Info("VovavAzurav Version: {0}", Version::VovavAzuravVersion());
    Log::Info("Game Version: {0} ({1})", Version::GameVersion(), Version::InternalGameVersion());
    Log::Info("Engine Version: {0}", engine::Application::engineVersion());
    InitJsonHelper();
    const float dpi = engine::Screen::dpi();
    // A reported density of 0 or less is replaced by DefaultDpi, so the converter receives a
    // positive value.
    Utility::Converter::SetScreenDpi(dpi > 0 ? dpi : static_cast<float>(DefaultDpi));
    engine::Application::SetTargetFrameRate(m_FrameRate);
    engine::Time::SetTimeScale(m_GameSpeed);
    engine::Application::SetRunInBackground(m_RunInBackground);
    engine::Screen::SetSleepTimeout(m_NeverSleep ? engine::SleepTimeout::NeverSleep
                                                 : engine::SleepTimeout::SystemSetting);
    // Dropping any earlier subscription first keeps a repeated Awake from registering the handler
    // twice and losing the first handle.
    UnsubscribeLowMemory();
    m_lowMemoryHandle = engine::Application::lowMemory().Add([this] { OnLowMemory(); });
    GameTime::StartFrame();
}

// An empty name skips the step. A missing type or failed creation is only logged, so Awake carries
// on; a type of the wrong kind still throws from CreateHelperInstance.
void RootModule::InitTextHelper() {
    if (m_TextHelperTypeName.empty()) return;
    bool missing = false;
    auto helper = CreateHelperInstance<Utility::Text::ITextHelper>(m_TextHelperTypeName, missing);
    if (missing) {
        Log::Error("Can not find text helper type '{0}'.", m_TextHelperTypeName);
    } else if (!helper) {
        Log::Error("Can not create text helper instance '{0}'.", m_TextHelperTypeName);
    } else {
        Utility::Text::SetTextHelper(std::move(helper));
    }
}

// Unlike the text and JSON helpers, a version or log helper that is named but cannot be made
// throws, which ends Awake before the settings are applied.
void RootModule::InitVersionHelper() {
    if (m_VersionHelperTypeName.empty()) return;
    bool missing = false;
    auto helper = CreateHelperInstance<Version::IVersionHelper>(m_VersionHelperTypeName, missing);
    if (missing) {
        throw VovavAzuravException(
            Utility::Text::Format("Can not find version helper type '{0}'.", m_VersionHelperTypeName));
    }
    if (!helper) {
        throw VovavAzuravException(
            Utility::Text::Format("Can not create version helper instance '{0}'.", m_VersionHelperTypeName));
    }
    Version::s_VersionHelper = std::move(helper);
}

void RootModule::InitLogHelper() {
    if (m_LogHelperTypeName.empty()) return;
    bool missing = false;
    auto helper = CreateHelperInstance<VovavAzuravLog::ILogHelper>(m_LogHelperTypeName, missing);
    if (missing) {
        throw VovavAzuravException(Utility::Text::Format("Can not find log helper type '{0}'.", m_LogHelperTypeName));
    }
    if (!helper) {
        throw VovavAzuravException(
            Utility::Text::Format("Can not create log helper instance '{0}'.", m_LogHelperTypeName));
    }
    VovavAzuravLog::SetLogHelper(std::move(helper));
}

void RootModule::InitJsonHelper() {
    if (m_JsonHelperTypeName.empty()) return;
    bool missing = false;
    auto helper = CreateHelperInstance<Utility::Json::IJsonHelper>(m_JsonHelperTypeName, missing);
    if (missing) {
        Log::Error("Can not find JSON helper type '{0}'.", m_JsonHelperTypeName);
    } else if (!helper) {
        Log::Error("Can not create JSON helper instance '{0}'.", m_JsonHelperTypeName);
    } else {
        Utility::Json::SetJsonHelper(std::move(helper));
    }
}

void RootModule::Update() {
    // Must come before the update pass, which reads its deltas from GameTime; otherwise the
    // implementations would get the values of an earlier refresh.
    GameTime::StartFrame();
    ModuleImpSystem::Update(GameTime::deltaTime, GameTime::unscaledDeltaTime);
}

void RootModule::FixedUpdate() { GameTime::StartFrame(); }

void RootModule::LateUpdate() { GameTime::StartFrame(); }

void RootModule::OnApplicationQuit() {
    UnsubscribeLowMemory();
    tasks::StopAllRoutines(this);
}

void RootModule::OnDestroy() {
    // Also on destroy: after a soft restart a destroyed root must not stay subscribed.
    UnsubscribeLowMemory();
    ModuleImpSystem::Shutdown();
}

// A handle of 0 means not subscribed, so quit followed by destroy removes the handler once and the
// second call does nothing.
void RootModule::UnsubscribeLowMemory() {
    if (m_lowMemoryHandle == 0) return;
    engine::Application::lowMemory().Remove(m_lowMemoryHandle);
    m_lowMemoryHandle = 0;
}

// Pools are asked to release first, so that the resource unload requested next can take in what
// they let go.
void RootModule::OnLowMemory() {
    Log::Warning("Low memory reported...");
    FrameworkSeams::Run(FrameworkSeams::releaseUnusedObjectPools);
    FrameworkSeams::Run(FrameworkSeams::requestResourceUnload);
}

void RootModule::SetFrameRate(int value) {
    m_FrameRate = value;
    engine::Application::SetTargetFrameRate(value);
}

void RootModule::SetGameSpeed(float value) {
    // Clamping makes -1 become 0, which IsGamePaused reports as paused.
    if (value < 0) value = 0;
    m_GameSpeed = value;
    engine::Time::SetTimeScale(value);
}

bool RootModule::IsNormalGameSpeed() const { return std::fabs(m_GameSpeed - 1) < kNormalSpeedTolerance; }

void RootModule::SetRunInBackground(bool value) {
    m_RunInBackground = value;
    engine::Application::SetRunInBackground(value);
}

void RootModule::SetNeverSleep(bool value) {
    m_NeverSleep = value;
    engine::Screen::SetSleepTimeout(value ? engine::SleepTimeout::NeverSleep : engine::SleepTimeout::SystemSetting);
}

void RootModule::PauseGame() {
    // A second pause must not overwrite the remembered speed with 0. At speed 2, two pauses in a
    // row still remember 2, and ResumeGame restores 2.
    if (IsGamePaused()) return;
    m_GameSpeedBeforePause = m_GameSpeed;
    m_GameSpeed = 0;
    engine::Time::SetTimeScale(0);
}

void RootModule::ResumeGame() {
    if (IsGamePaused()) SetGameSpeed(m_GameSpeedBeforePause);
}

// A speed already within the tolerance is left as it is, so 1.005 is not rounded to 1.
void RootModule::ResetNormalGameSpeed() {
    if (IsNormalGameSpeed()) return;
    m_GameSpeed = 1;
    engine::Time::SetTimeScale(1);
}

// The implementations are not shut down here but in OnDestroy, once the engine destroys the
// object.
void RootModule::Shutdown() { engine::Object::Destroy(gameObject()); }

} // namespace VovavAzurav
