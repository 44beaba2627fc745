/*
 * Loads the overlay's stored layout, lets the user change it, and stores what changed. Initialize
 * reads the settings into the m_Last fields and applies them to the overlay; the drawing code then
 * changes only the overlay, never the settings. OnUpdate compares the overlay with the m_Last
 * fields, so it also catches changes made elsewhere, such as dragging the window caption. OnLeave
 * has the settings written out.
 */
#include "debugger/SettingsWindow.h"

#include <array>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/gui/GUILayout.h"
#include "framework/log/Log.h"
#include "framework/module/ModuleSystem.h"
#include "framework/setting/SettingModule.h"

namespace VovavAzurav {

namespace {

// Paired by index with kPresetLabels, so both must change together. The values reach the overlay
// without a clamp and so must stay within MinScale and MaxScale.
constexpr std::array<float, 8> kPresetScales = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
constexpr std::array<const char*, 8> kPresetLabels = {"0.5x", "1.0x", "1.5x", "2.0x", "2.5x", "3.0x", "3.5x", "4.0x"};

// Below `low` gives low, above `high` high; when low > high (a tiny screen) high wins, with no fault.
float Clamp(float value, float low, float high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

bool Differs(float a, float b) { return std::fabs(a - b) > DebuggerModule::SettingsWindow::ChangeThreshold; }

} // namespace

void DebuggerModule::SettingsWindow::Initialize(const std::vector<std::any>& args) {
    _mDebuggerModule = ModuleSystem::GetModule<DebuggerModule>();
    DebuggerModule* debugger = _mDebuggerModule.Get();
    if (debugger == nullptr) {
        Log::Fatal("Debugger component is invalid.");
        return;
    }
    _mSettingModule = ModuleSystem::GetModule<SettingModule>();
    SettingModule* settings = _mSettingModule.Get();
    // Without settings the page can still draw and change the overlay, but OnUpdate and OnLeave do
    // nothing.
    if (settings == nullptr) {
        Log::Fatal("Setting component is invalid.");
        return;
    }
    // The m_Last fields hold the same values that are applied below, so what the overlay takes
    // unchanged is not stored again by the first OnUpdate.
    m_LastIconX = settings->GetFloat(IconXKey, DefaultIconRect.x);
    m_LastIconY = settings->GetFloat(IconYKey, DefaultIconRect.y);
    m_LastWindowX = settings->GetFloat(WindowXKey, DefaultWindowRect.x);
    m_LastWindowY = settings->GetFloat(WindowYKey, DefaultWindowRect.y);
    m_LastWindowWidth = settings->GetFloat(WindowWidthKey, DefaultWindowRect.width);
    m_LastWindowHeight = settings->GetFloat(WindowHeightKey, DefaultWindowRect.height);
    m_LastWindowScale = settings->GetFloat(WindowScaleKey, DefaultWindowScale);
    debugger->SetWindowScale(m_LastWindowScale);
    // Only the icon's position is stored; its size is the default one.
    debugger->SetIconRect(engine::Rect(m_LastIconX, m_LastIconY, DefaultIconRect.width, DefaultIconRect.height));
    debugger->SetWindowRect(engine::Rect(m_LastWindowX, m_LastWindowY, m_LastWindowWidth, m_LastWindowHeight));
}

void DebuggerModule::SettingsWindow::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    DebuggerModule* debugger = _mDebuggerModule.Get();
    SettingModule* settings = _mSettingModule.Get();
    if (debugger == nullptr || settings == nullptr) return;
    const engine::Rect icon = debugger->IconRect(), window = debugger->WindowRect();
    struct Value {
        float current;
        // A reference, so the loop below updates the m_Last field itself through a const Value.
        float& last;
        const char* key;
    };
    const Value values[] = {{icon.x, m_LastIconX, IconXKey},
                            {icon.y, m_LastIconY, IconYKey},
                            {window.x, m_LastWindowX, WindowXKey},
                            {window.y, m_LastWindowY, WindowYKey},
                            {window.width, m_LastWindowWidth, WindowWidthKey},
                            {window.height, m_LastWindowHeight, WindowHeightKey},
                            {debugger->WindowScale(), m_LastWindowScale, WindowScaleKey}};
    for (const Value& value : values) {
        // Compares with the last stored value, not last frame's, so small steps add up: a scale
        // stepped from 1.00 to 1.01 is not stored yet, at 1.02 it is.
        if (!Differs(value.current, value.last)) continue;
        value.last = value.current;
        settings->SetFloat(value.key, value.current);
    }
}

void DebuggerModule::SettingsWindow::OnLeave() {
    // Saving once here spares a file write at each change; OnUpdate only calls SetFloat.
    if (SettingModule* settings = _mSettingModule.Get()) settings->Save();
}

// The caller must have checked that the overlay exists. The value passes through the minus button,
// the slider and the plus button in turn, each working on the result before it. On a screen 1920
// wide high is 1900; a plus at 1900 gives 1901, is clamped back and changes nothing.
void DebuggerModule::SettingsWindow::DrawSizeRow(const char* title, bool width) {
    using engine::GUILayout;
    DebuggerModule* debugger = _mDebuggerModule.Get();
    engine::Rect rect = debugger->WindowRect();
    const float current = width ? rect.width : rect.height;
    const float high = static_cast<float>(width ? engine::Screen::width() : engine::Screen::height()) - ScreenMargin;
    GUILayout::BeginHorizontal();
    GUILayout::Label(title, {GUILayout::Width(RowTitleWidth)});
    float value = current;
    if (GUILayout::RepeatButton("-", {GUILayout::Width(StepButtonWidth)})) value -= SizeStep;
    value = GUILayout::HorizontalSlider(value, MinWindowSize, high);
    if (GUILayout::RepeatButton("+", {GUILayout::Width(StepButtonWidth)})) value += SizeStep;
    value = Clamp(value, MinWindowSize, high);
    // No press is needed to get here: a window restored at width 2500 on a 1920 screen is cut to
    // at most 1900 by drawing the row.
    if (Differs(value, current)) {
        (width ? rect.width : rect.height) = value;
        debugger->SetWindowRect(rect);
    }
    GUILayout::EndHorizontal();
}

void DebuggerModule::SettingsWindow::DrawScaleRow() {
    using engine::GUILayout;
    DebuggerModule* debugger = _mDebuggerModule.Get();
    const float current = debugger->WindowScale();
    GUILayout::BeginHorizontal();
    GUILayout::Label("Scale:", {GUILayout::Width(RowTitleWidth)});
    float value = current;
    // A step of 0.01 never clears the change threshold in single precision, so a held step button
    // applies its step by itself.
    bool stepped = false;
    if (GUILayout::RepeatButton("-", {GUILayout::Width(StepButtonWidth)})) {
        value -= ScaleStep;
        stepped = true;
    }
    value = GUILayout::HorizontalSlider(value, MinScale, MaxScale);
    if (GUILayout::RepeatButton("+", {GUILayout::Width(StepButtonWidth)})) {
        value += ScaleStep;
        stepped = true;
    }
    value = Clamp(value, MinScale, MaxScale);
    // A held plus at 1.00 sets 1.01 although the threshold would reject it; at MaxScale the clamp
    // returns current and nothing is set.
    if (stepped ? value != current : Differs(value, current)) debugger->SetWindowScale(value);
    GUILayout::EndHorizontal();
}

void DebuggerModule::SettingsWindow::OnDrawScrollableWindow() {
    using engine::GUILayout;
    DebuggerModule* debugger = _mDebuggerModule.Get();
    if (debugger == nullptr) return;
    GUILayout::Label("<b>Window Settings</b>");
    GUILayout::BeginVertical(engine::GUIStyles::Box);
    GUILayout::BeginHorizontal();
    GUILayout::Label("Position:", {GUILayout::Width(RowTitleWidth)});
    GUILayout::Label("Drag window caption to move position.");
    GUILayout::EndHorizontal();
    DrawSizeRow("Width:", true);
    DrawSizeRow("Height:", false);
    DrawScaleRow();
    GUILayout::BeginHorizontal();
    for (size_t i = 0; i < kPresetScales.size(); ++i) {
        if (GUILayout::Button(kPresetLabels[i], {GUILayout::Height(PresetButtonHeight)})) {
            debugger->SetWindowScale(kPresetScales[i]);
        }
    }
    GUILayout::EndHorizontal();
    // Nothing is stored here; OnUpdate finds the new layout by comparison.
    if (GUILayout::Button("Reset Layout", {GUILayout::Height(ResetButtonHeight)})) debugger->ResetLayout();
    GUILayout::EndVertical();
}

} // namespace VovavAzurav
