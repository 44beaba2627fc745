#pragma once
// The debugger overlay's scene component: an in-game window drawn with the immediate-mode GUI. Collapsed
// it is a small draggable icon showing the frame rate in the colour of the worst logged level; opened it
// is a draggable, scalable window with one row of tabs per level of the page tree. The component owns
// its pages; the page tree of DebuggerManager refers to them. Main thread only.
//
// Its layout persists through SettingModule under "Debugger.Icon.*" and "Debugger.Window.*".

#include <any>
#include <cfloat>
#include <memory>
#include <string_view>
#include <vector>

#include "debugger/DebuggerActiveWindowType.h"
#include "debugger/FpsCounter.h"
#include "debugger/IDebuggerManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/gui/GUISkin.h"
#include "engine/gui/GUIUtility.h"
#include "engine/math/Vector.h"
#include "framework/module/Module.h"

namespace VovavAzurav {

class SettingModule;

class DebuggerModule : public Module {
    ENGINE_TYPE(DebuggerModule)
public:
    class LogNode;          // debugger/ConsoleWindow.h
    class ConsoleWindow;    // debugger/ConsoleWindow.h
    class SettingsWindow;   // debugger/SettingsWindow.h
    class OperationsWindow; // debugger/OperationsWindow.h

    static constexpr engine::Rect DefaultIconRect{10, 10, 60, 60};     // GUI units
    static constexpr engine::Rect DefaultWindowRect{10, 10, 640, 480}; // GUI units
    static constexpr float DefaultWindowScale = 1.5f;
    static constexpr float FpsUpdateInterval = 0.5f;                     // seconds
    static constexpr const char* EventSystemPath = "UIRoot/EventSystem"; // the UI's event system object
    static constexpr int DebuggerWindowId = 0;                           // GUI window id of icon and window

    // Creates every page (see debugger/DebuggerSeams.h for the pages other folders provide).
    DebuggerModule();
    ~DebuggerModule() override;

    // Scene settings: "m_ActiveWindow" (DebuggerActiveWindowType as an integer), "m_Skin" (an object for
    // engine::GUISkin::FromJson; absent: the built-in look) and "m_ConsoleWindow" (the console's settings).
    void LoadSettings(const engine::Settings& settings) override;
    // Registers, finds the UI's event system, fetches the manager ("Debugger manager is invalid." is
    // fatal) and makes the frame-rate counter.
    void Awake() override;
    // Reads the stored window layout, registers and initialises the pages, then applies the activation.
    void Start() override;
    // Counts the frame for the frame-rate icon.
    void Update() override;
    // Draws the icon or the full window while the overlay is active.
    void OnGUI() override;
    // Saves the settings file.
    void OnDestroy() override;

    DebuggerActiveWindowType ActiveWindowType() const { return m_ActiveWindow; }
    // Whether the overlay is active; writing it also enables or disables this component.
    bool ActiveWindow() const;
    void SetActiveWindow(bool value);
    // Whether the full window (not the icon) is shown; while it is, the UI's event system is inactive.
    bool ShowFullWindow() const { return m_ShowFullWindow; }
    void SetShowFullWindow(bool value);
    engine::Rect IconRect() const { return m_IconRect; }
    void SetIconRect(engine::Rect value) { m_IconRect = value; }
    engine::Rect WindowRect() const { return m_WindowRect; }
    void SetWindowRect(engine::Rect value) { m_WindowRect = value; }
    float WindowScale() const { return m_WindowScale; }
    void SetWindowScale(float value) { m_WindowScale = value; }
    // The skin used while drawing; null: the built-in look. Owned by this component.
    engine::GUISkin* Skin() const { return m_Skin.get(); }

    // The manager's page operations (see IDebuggerManager); without a manager they raise
    // "Debugger manager is invalid.".
    void RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow,
                                const std::vector<std::any>& args);
    bool UnregisterDebuggerWindow(std::string_view path);
    IDebuggerWindow* GetDebuggerWindow(std::string_view path);
    bool SelectDebuggerWindow(std::string_view path);

    // Icon, window and scale back to their defaults.
    void ResetLayout();
    // The console's records, oldest first (see ConsoleWindow::GetRecentLogs); they stay the console's.
    void GetRecentLogs(std::vector<const LogNode*>* results) const;
    void GetRecentLogs(std::vector<const LogNode*>* results, int count) const;

    // Puts the text on the system clipboard.
    static void CopyToClipboard(std::string_view content);

private:
    void DrawWindow();
    void DrawDebuggerWindowGroup(IDebuggerWindowGroup* debuggerWindowGroup);
    void DrawDebuggerWindowIcon();
    void RegisterPages();
    bool ComputeActivation() const;

    static inline engine::TextEditor s_TextEditor; // reaches the clipboard

    IDebuggerManager* _debuggerManager = nullptr; // owned by ModuleImpSystem
    engine::Rect m_DragRect{0, 0, FLT_MAX, 25};   // the caption strip that drags icon and window
    engine::Rect m_IconRect = DefaultIconRect;
    engine::Rect m_WindowRect = DefaultWindowRect;
    float m_WindowScale = DefaultWindowScale;
    std::unique_ptr<engine::GUISkin> m_Skin;
    DebuggerActiveWindowType m_ActiveWindow = DebuggerActiveWindowType::AlwaysOpen;
    bool m_ShowFullWindow = false;

    std::unique_ptr<ConsoleWindow> m_ConsoleWindow;
    std::unique_ptr<IDebuggerWindow> m_SystemInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_EnvironmentInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_ScreenInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_GraphicsInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_InputSummaryInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_InputTouchInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_InputLocationInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_InputAccelerationInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_InputGyroscopeInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_InputCompassInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_PathInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_SceneInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_TimeInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_QualityInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_ProfilerInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemorySummaryWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryAllInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryTextureInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryMeshInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryMaterialInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryShaderInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryAnimationClipInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryAudioClipInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryFontInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryTextAssetInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_RuntimeMemoryScriptableObjectInformationWindow;
    std::unique_ptr<IDebuggerWindow> m_ObjectPoolInformationWindow;
    std::unique_ptr<IDebuggerWindow> _mMemoryPoolPoolInformationWindow;
    std::unique_ptr<SettingsWindow> m_SettingsWindow;
    std::unique_ptr<OperationsWindow> m_OperationsWindow;

    std::unique_ptr<FpsCounter> m_FpsCounter;
    engine::Ref<SettingModule> _settingModule;
    bool _eventSystemActive = true;               // the last active state given to the event system
    engine::Ref<engine::GameObject> _eventSystem; // may be absent
};

} // namespace VovavAzurav
