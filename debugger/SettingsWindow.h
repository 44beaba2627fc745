#pragma once
// The debugger's window-settings page: size and scale of the overlay, stored under "Debugger.Icon.*" and
// "Debugger.Window.*" while the page is shown and saved when it is left.

#include "debugger/DebuggerModule.h"
#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class DebuggerModule::SettingsWindow : public ScrollableDebuggerWindowBase {
public:
    static constexpr const char* IconXKey = "Debugger.Icon.X";
    static constexpr const char* IconYKey = "Debugger.Icon.Y";
    static constexpr const char* WindowXKey = "Debugger.Window.X";
    static constexpr const char* WindowYKey = "Debugger.Window.Y";
    static constexpr const char* WindowWidthKey = "Debugger.Window.Width";
    static constexpr const char* WindowHeightKey = "Debugger.Window.Height";
    static constexpr const char* WindowScaleKey = "Debugger.Window.Scale";
    static constexpr float ChangeThreshold = 0.01f; // smaller differences are not changes
    static constexpr float MinWindowSize = 100;     // GUI units
    static constexpr float ScreenMargin = 20;       // GUI units left free beside a maximal window
    static constexpr float MinScale = 0.5f;
    static constexpr float MaxScale = 4.0f;
    static constexpr float ScaleStep = 0.01f;       // per frame a scale button is held
    static constexpr float SizeStep = 1;            // GUI units per frame a size button is held
    static constexpr float RowTitleWidth = 60;      // GUI units
    static constexpr float StepButtonWidth = 30;    // GUI units
    static constexpr float PresetButtonHeight = 60; // GUI units
    static constexpr float ResetButtonHeight = 30;  // GUI units

    // Fetches the overlay and SettingModule ("Debugger component is invalid." / "Setting component is
    // invalid." are fatal) and applies the stored layout to the overlay.
    void Initialize(const std::vector<std::any>& args) override;
    // Stores each layout value that changed since it was last stored.
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    // Writes the settings file.
    void OnLeave() override;

protected:
    void OnDrawScrollableWindow() override;

private:
    void DrawSizeRow(const char* title, bool width);
    void DrawScaleRow();

    engine::Ref<DebuggerModule> _mDebuggerModule;
    engine::Ref<SettingModule> _mSettingModule;
    float m_LastIconX = 0;
    float m_LastIconY = 0;
    float m_LastWindowX = 0;
    float m_LastWindowY = 0;
    float m_LastWindowWidth = 0;
    float m_LastWindowHeight = 0;
    float m_LastWindowScale = 0;
};

} // namespace VovavAzurav
