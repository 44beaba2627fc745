#pragma once
// The component that drives the framework: installs the helpers and applies the
// application settings when woken, runs the implementation update pass every
// frame, and shuts every implementation down when its object is destroyed.

#include <string>

#include "engine/core/Event.h"
#include "framework/module/Module.h"
#include "media/localization/Language.h"

namespace VovavAzurav {

class RootModule : public Module {
    ENGINE_TYPE(RootModule)
public:
    static constexpr int DefaultDpi = 96; // screen density used when the screen reports none

    RootModule() = default;
    RootModule(const RootModule& other);

    void LoadSettings(const engine::Settings& settings) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    Language EditorLanguage() const { return m_EditorLanguage; }
    void SetEditorLanguage(Language value) { m_EditorLanguage = value; }
    int FrameRate() const { return m_FrameRate; }
    void SetFrameRate(int value); // also applies the engine's target frame rate
    float GameSpeed() const { return m_GameSpeed; }
    void SetGameSpeed(float value); // a negative value is stored as 0; applied as the time scale
    bool IsGamePaused() const { return m_GameSpeed <= 0; }
    bool IsNormalGameSpeed() const;
    bool RunInBackground() const { return m_RunInBackground; }
    void SetRunInBackground(bool value);
    bool NeverSleep() const { return m_NeverSleep; }
    void SetNeverSleep(bool value); // true: the screen never sleeps; false: the system setting applies

    void PauseGame();
    void ResumeGame();
    void ResetNormalGameSpeed();
    // Destroys this component's scene object (at the end of the frame).
    void Shutdown();

private:
    void InitTextHelper();
    void InitVersionHelper();
    void InitLogHelper();
    void InitJsonHelper();
    void OnLowMemory();
    void UnsubscribeLowMemory();

    float m_GameSpeedBeforePause = 1;             // speed remembered by PauseGame
    Language m_EditorLanguage = Language::Unspecified;
    std::string m_TextHelperTypeName = "VovavAzurav.DefaultTextHelper";
    std::string m_VersionHelperTypeName = "VovavAzurav.DefaultVersionHelper";
    std::string m_LogHelperTypeName = "VovavAzurav.DefaultLogHelper";
    std::string m_JsonHelperTypeName = "VovavAzurav.DefaultJsonHelper";
    int m_FrameRate = 120;                        // target frames per second
    float m_GameSpeed = 1;                        // time scale; 0 pauses
    bool m_RunInBackground = true;
    bool m_NeverSleep = true;
    engine::EventHandle m_lowMemoryHandle = 0;
};

} // namespace VovavAzurav
