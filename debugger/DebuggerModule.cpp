/*
 * Runs the debugger overlay: it builds the pages, registers them in the manager's tree and draws
 * either the small icon or the tabbed window. Awake fetches the manager, and Start then restores
 * the layout, registers the pages and applies the activation, so the order of the two matters. In
 * each GUI pass the drawing walks the tree from the root, one row of tabs per group, and writes a
 * clicked tab back as that group's selected index. Selection therefore lives in the tree, while
 * layout and the choice between icon and window live in this component. The tree borrows the pages
 * owned here, so the destructor removes them from a manager that is still live.
 */
#include "debugger/DebuggerModule.h"

#include <functional>

#include "debugger/ConsoleWindow.h"
#include "debugger/DebuggerSeams.h"
#include "debugger/OperationsWindow.h"
#include "debugger/SettingsWindow.h"
#include "engine/app/Application.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GUILayout.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/GameTime.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/setting/SettingModule.h"
#include "framework/utility/EngineExtension.h"
#include "framework/utility/UtilityText.h"

// Sections: [pages] [lifecycle] [properties and forwards] [drawing]

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::DebuggerModule, "VovavAzurav.DebuggerModule", VovavAzurav::Module)

DebuggerModule* GameModule::Debugger() { return Cached<DebuggerModule>(Accessor::Debugger); }
void GameModule::SetDebugger(DebuggerModule* value) { Cache(Accessor::Debugger) = engine::Ref<engine::Object>(value); }

namespace {

constexpr float kIconTopSpace = 5;      // GUI units above the icon's button
constexpr float kIconButtonWidth = 100; // GUI units
constexpr float kIconButtonHeight = 40; // GUI units
constexpr float kToolbarHeight = 30;    // GUI units

// A page that other parts of the system have not provided: its tab exists and shows nothing.
class EmptyDebuggerWindow : public ScrollableDebuggerWindowBase {
protected:
    // Has to exist because the base class leaves the page's content to its subclasses; an empty
    // body gives a blank page.
    void OnDrawScrollableWindow() override {}
};

// GUI skin and matrix as they were before the overlay drew, put back however the drawing ends.
struct GUIStateGuard {
    // Both values are read when the guard is constructed, so it must be created before the skin or
    // matrix is changed.
    engine::GUISkin* skin = engine::GUI::skin();
    engine::Matrix4x4 matrix = engine::GUI::matrix();
    ~GUIStateGuard() {
        engine::GUI::SetMatrix(matrix);
        engine::GUI::SetSkin(skin);
    }
};

} // namespace

// Falls back to an empty page in three cases: no factory under the path, an empty factory, or a
// factory that returns null. The result is therefore never null, which registration requires.
// Factories are looked up while DebuggerModule is being constructed, so one added later has no
// effect on an existing component.
std::unique_ptr<IDebuggerWindow> DebuggerSeams::CreatePage(const std::string& path) {
    auto& factories = PageFactories();
    if (auto it = factories.find(path); it != factories.end() && it->second) {
        if (std::unique_ptr<IDebuggerWindow> page = it->second()) return page;
    }
    return std::make_unique<EmptyDebuggerWindow>();
}

// ---- [pages] ----

DebuggerModule::DebuggerModule()
    : m_ConsoleWindow(std::make_unique<ConsoleWindow>()),
      m_SystemInformationWindow(DebuggerSeams::CreatePage("Information/System")),
      m_EnvironmentInformationWindow(DebuggerSeams::CreatePage("Information/Environment")),
      m_ScreenInformationWindow(DebuggerSeams::CreatePage("Information/Screen")),
      m_GraphicsInformationWindow(DebuggerSeams::CreatePage("Information/Graphics")),
      m_InputSummaryInformationWindow(DebuggerSeams::CreatePage("Information/Input/Summary")),
      m_InputTouchInformationWindow(DebuggerSeams::CreatePage("Information/Input/Touch")),
      m_InputLocationInformationWindow(DebuggerSeams::CreatePage("Information/Input/Location")),
      m_InputAccelerationInformationWindow(DebuggerSeams::CreatePage("Information/Input/Acceleration")),
      m_InputGyroscopeInformationWindow(DebuggerSeams::CreatePage("Information/Input/Gyroscope")),
      m_InputCompassInformationWindow(DebuggerSeams::CreatePage("Information/Input/Compass")),
      m_PathInformationWindow(DebuggerSeams::CreatePage("Information/Other/Path")),
      m_SceneInformationWindow(DebuggerSeams::CreatePage("Information/Other/Scene")),
      m_TimeInformationWindow(DebuggerSeams::CreatePage("Information/Other/Time")),
      m_QualityInformationWindow(DebuggerSeams::CreatePage("Information/Other/Quality")),
      m_ProfilerInformationWindow(DebuggerSeams::CreatePage("Profiler/Summary")),
      m_RuntimeMemorySummaryWindow(DebuggerSeams::CreatePage("Profiler/Memory/Summary")),
      m_RuntimeMemoryAllInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/All")),
      m_RuntimeMemoryTextureInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/Texture")),
      m_RuntimeMemoryMeshInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/Mesh")),
      m_RuntimeMemoryMaterialInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/Material")),
      m_RuntimeMemoryShaderInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/Shader")),
      m_RuntimeMemoryAnimationClipInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/AnimationClip")),
      m_RuntimeMemoryAudioClipInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/AudioClip")),
      m_RuntimeMemoryFontInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/Font")),
      m_RuntimeMemoryTextAssetInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/TextAsset")),
      m_RuntimeMemoryScriptableObjectInformationWindow(DebuggerSeams::CreatePage("Profiler/Memory/ScriptableObject")),
      m_ObjectPoolInformationWindow(DebuggerSeams::CreatePage("Profiler/Object Pool")),
      _mMemoryPoolPoolInformationWindow(DebuggerSeams::CreatePage("Profiler/Reference Pool")),
      m_SettingsWindow(std::make_unique<SettingsWindow>()), m_OperationsWindow(std::make_unique<OperationsWindow>()) {}

DebuggerModule::~DebuggerModule() {
    // The page tree may outlive this component (it belongs to the manager): take the pages out of it.
    // A manager that was shut down has emptied its tree already and may be gone.
    bool managerLive = false;
    // The stored pointer may be dangling here, so it is compared with the live modules and not
    // dereferenced until a match is found.
    for (ModuleImp* module : ModuleImpSystem::Modules()) {
        if (_debuggerManager != nullptr && dynamic_cast<IDebuggerManager*>(module) == _debuggerManager)
            managerLive = true;
    }
    if (managerLive) {
        // The names are copied because each removal rebuilds the list that GetDebuggerWindowNames
        // refers to. Top-level names are enough: removing "Information" shuts down everything
        // below it. The page members are destroyed after this body, so their Shutdown still runs
        // on living objects.
        for (const std::string& name :
             std::vector<std::string>(_debuggerManager->DebuggerWindowRoot()->GetDebuggerWindowNames())) {
            _debuggerManager->UnregisterDebuggerWindow(name);
        }
    }
}

void DebuggerModule::RegisterPages() {
    const std::vector<std::any> noArgs;
    // The order here is the order of the tabs, whatever order the constructor created the pages
    // in. The root gets Console, Information, Profiler and Other, and Console is shown first
    // because a group's selected index starts at 0. Groups come into being with the first path
    // that names them.
    const std::pair<const char*, IDebuggerWindow*> pages[] = {
        {"Console", m_ConsoleWindow.get()},
        {"Information/System", m_SystemInformationWindow.get()},
        {"Information/Environment", m_EnvironmentInformationWindow.get()},
        {"Information/Screen", m_ScreenInformationWindow.get()},
        {"Information/Graphics", m_GraphicsInformationWindow.get()},
        {"Information/Input/Summary", m_InputSummaryInformationWindow.get()},
        {"Information/Input/Touch", m_InputTouchInformationWindow.get()},
        {"Information/Input/Location", m_InputLocationInformationWindow.get()},
        {"Information/Input/Acceleration", m_InputAccelerationInformationWindow.get()},
        {"Information/Input/Gyroscope", m_InputGyroscopeInformationWindow.get()},
        {"Information/Input/Compass", m_InputCompassInformationWindow.get()},
        {"Information/Other/Scene", m_SceneInformationWindow.get()},
        {"Information/Other/Path", m_PathInformationWindow.get()},
        {"Information/Other/Time", m_TimeInformationWindow.get()},
        {"Information/Other/Quality", m_QualityInformationWindow.get()},
        {"Profiler/Summary", m_ProfilerInformationWindow.get()},
        {"Profiler/Memory/Summary", m_RuntimeMemorySummaryWindow.get()},
        {"Profiler/Memory/All", m_RuntimeMemoryAllInformationWindow.get()},
        {"Profiler/Memory/Texture", m_RuntimeMemoryTextureInformationWindow.get()},
        {"Profiler/Memory/Mesh", m_RuntimeMemoryMeshInformationWindow.get()},
        {"Profiler/Memory/Material", m_RuntimeMemoryMaterialInformationWindow.get()},
        {"Profiler/Memory/Shader", m_RuntimeMemoryShaderInformationWindow.get()},
        {"Profiler/Memory/AnimationClip", m_RuntimeMemoryAnimationClipInformationWindow.get()},
        {"Profiler/Memory/AudioClip", m_RuntimeMemoryAudioClipInformationWindow.get()},
        {"Profiler/Memory/Font", m_RuntimeMemoryFontInformationWindow.get()},
        {"Profiler/Memory/TextAsset", m_RuntimeMemoryTextAssetInformationWindow.get()},
        {"Profiler/Memory/ScriptableObject", m_RuntimeMemoryScriptableObjectInformationWindow.get()},
        {"Profiler/Object Pool", m_ObjectPoolInformationWindow.get()},
        {"Profiler/Reference Pool", _mMemoryPoolPoolInformationWindow.get()},
        {"Other/Settings", m_SettingsWindow.get()},
        {"Other/Operations", m_OperationsWindow.get()},
    };
    // Registration also initialises each page. Running this twice on the same tree would throw at
    // "Console", since that name is already taken.
    for (const auto& [path, page] : pages)
        RegisterDebuggerWindow(path, page, noArgs);
}

// ---- [lifecycle] ----

void DebuggerModule::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_ActiveWindow", m_ActiveWindow);
    if (settings.Has("m_Skin")) {
        nlohmann::json skin;
        settings.Get("m_Skin", skin);
        // An explicit null counts as no skin, so m_Skin stays empty and the built-in look is used.
        if (!skin.is_null()) {
            try {
                m_Skin = engine::GUISkin::FromJson(skin);
            } catch (const std::invalid_argument& e) {
                // Turns the parser's exception into a settings failure that names the key and
                // keeps the parser's reason.
                settings.Fail("m_Skin", std::string("a GUI skin (") + e.what() + ")");
            }
        }
    }
    if (settings.Has("m_ConsoleWindow")) {
        nlohmann::json console;
        settings.Get("m_ConsoleWindow", console);
        // Checked before the nested settings are built, because the console reads its values as
        // keys of an object.
        if (!console.is_object()) settings.Fail("m_ConsoleWindow", "an object");
        // The nested settings keep the same source and extend the object path, so they are located
        // below this component's own.
        m_ConsoleWindow->LoadSettings(engine::Settings(
            console, settings.Source(), settings.ObjectPath() + "/m_ConsoleWindow", "VovavAzurav.DebuggerModule"));
    }
}

void DebuggerModule::Awake() {
    Module::Awake();
    _eventSystem = engine::GameObject::Find(EventSystemPath);
    _debuggerManager = ModuleImpSystem::GetModule<IDebuggerManager>();
    // Without a manager the frame counter is not created either; Update, OnGUI and the drawing of
    // the icon's text each allow for that.
    if (_debuggerManager == nullptr) {
        Log::Fatal("Debugger manager is invalid.");
        return;
    }
    m_FpsCounter = std::make_unique<FpsCounter>(FpsUpdateInterval);
}

void DebuggerModule::Start() {
    _settingModule = ModuleSystem::GetModule<SettingModule>();
    SettingModule* settings = _settingModule.Get();
    // Stopping here leaves the default layout in place, registers no page and does not apply the
    // activation.
    if (settings == nullptr) {
        Log::Fatal("Setting component is invalid.");
        return;
    }
    // Each value falls back on its own: with only a stored width of 800, the window becomes 800 by
    // 480 at position 10, 10.
    m_WindowRect = engine::Rect(settings->GetFloat(SettingsWindow::WindowXKey, DefaultWindowRect.x),
                                settings->GetFloat(SettingsWindow::WindowYKey, DefaultWindowRect.y),
                                settings->GetFloat(SettingsWindow::WindowWidthKey, DefaultWindowRect.width),
                                settings->GetFloat(SettingsWindow::WindowHeightKey, DefaultWindowRect.height));
    m_WindowScale = settings->GetFloat(SettingsWindow::WindowScaleKey, DefaultWindowScale);
    // Comes after the layout is restored, because the pages' Initialize runs during registration
    // and can then see the stored rectangle and scale.
    RegisterPages();
    SetActiveWindow(ComputeActivation());
}

bool DebuggerModule::ComputeActivation() const {
    switch (m_ActiveWindow) {
    case DebuggerActiveWindowType::AlwaysOpen:
        return true;
    case DebuggerActiveWindowType::OnlyOpenWhenDevelopment:
        return engine::Application::isDevelopmentBuild();
    case DebuggerActiveWindowType::OnlyOpenInEditor:
        return engine::Application::isEditor();
    // Covers AlwaysClose and also any integer from the scene settings that matches no enumerator;
    // both keep the overlay closed.
    default:
        return false;
    }
}

void DebuggerModule::Update() {
    // The counter is missing when Awake found no manager. It receives both the scaled and the
    // unscaled frame time.
    if (m_FpsCounter) m_FpsCounter->Update(GameTime::deltaTime, GameTime::unscaledDeltaTime);
}

void DebuggerModule::OnDestroy() {
    // The reference is set in Start. If it yields null at this point, nothing is saved.
    SettingModule* settings = _settingModule.Get();
    if (settings == nullptr) {
        Log::Fatal("Setting component is invalid.");
        return;
    }
    settings->Save();
}

// ---- [properties and forwards] ----

bool DebuggerModule::ActiveWindow() const { return _debuggerManager != nullptr && _debuggerManager->ActiveWindow(); }

// Keeps the manager's flag and the component's enabled state in step. The manager's flag decides
// whether pages are updated and whether OnGUI draws, so changing that flag alone would leave the
// component enabled. Without a manager the component is still switched.
void DebuggerModule::SetActiveWindow(bool value) {
    if (_debuggerManager != nullptr) _debuggerManager->SetActiveWindow(value);
    SetEnabled(value);
}

void DebuggerModule::SetShowFullWindow(bool value) {
    // The event system gets the opposite of the window state: opening the full window passes
    // false, going back to the icon passes true.
    EngineExtension::SetActive(_eventSystem, !value, _eventSystemActive);
    m_ShowFullWindow = value;
}

namespace {

// The page operations go through this check and throw without a manager, whereas ActiveWindow and
// SetActiveWindow tolerate its absence.
IDebuggerManager& Manager(IDebuggerManager* manager) {
    if (manager == nullptr) throw VovavAzuravException("Debugger manager is invalid.");
    return *manager;
}

} // namespace

void DebuggerModule::RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow,
                                            const std::vector<std::any>& args) {
    Manager(_debuggerManager).RegisterDebuggerWindow(path, debuggerWindow, args);
}

bool DebuggerModule::UnregisterDebuggerWindow(std::string_view path) {
    return Manager(_debuggerManager).UnregisterDebuggerWindow(path);
}

IDebuggerWindow* DebuggerModule::GetDebuggerWindow(std::string_view path) {
    return Manager(_debuggerManager).GetDebuggerWindow(path);
}

bool DebuggerModule::SelectDebuggerWindow(std::string_view path) {
    return Manager(_debuggerManager).SelectDebuggerWindow(path);
}

// Changes the values in memory and writes nothing to the settings store. It may be called from a
// page while the window is being drawn; OnGUI then keeps the new rectangle and adds just the drag
// movement.
void DebuggerModule::ResetLayout() {
    SetIconRect(DefaultIconRect);
    SetWindowRect(DefaultWindowRect);
    SetWindowScale(DefaultWindowScale);
}

void DebuggerModule::GetRecentLogs(std::vector<const LogNode*>* results) const {
    m_ConsoleWindow->GetRecentLogs(results);
}

void DebuggerModule::GetRecentLogs(std::vector<const LogNode*>* results, int count) const {
    m_ConsoleWindow->GetRecentLogs(results, count);
}

void DebuggerModule::CopyToClipboard(std::string_view content) {
    s_TextEditor.text = std::string(content);
    // Copy takes the selected text, so the whole content must be selected first.
    s_TextEditor.SelectAll();
    s_TextEditor.Copy();
    // The editor is static and shared by all calls, so the text is emptied to avoid holding on to
    // the last copied content.
    s_TextEditor.text.clear();
}

// ---- [drawing] ----

void DebuggerModule::OnGUI() {
    // Leaves before the guard is made, so an inactive overlay does not touch the GUI state at all.
    if (_debuggerManager == nullptr || !_debuggerManager->ActiveWindow()) return;
    GUIStateGuard guard;
    engine::GUI::SetSkin(m_Skin.get());
    // Scales position and size alike: at 1.5 the default window at 10, 10 with 640 by 480 units
    // appears at 15, 15 and covers 960 by 720. Depth is left at 1.
    engine::GUI::SetMatrix(engine::Matrix4x4::Scale(engine::Vector3(m_WindowScale, m_WindowScale, 1)));
    // The window call answers where a drag moved the window; the content may itself have changed the
    // rectangle (the settings page, "Reset Layout"), so only the movement is applied on top.
    auto draw = [](engine::Rect& rect, const char* title, const std::function<void()>& content) {
        // A copy is needed because rect refers to the member that the content may overwrite during
        // the window call.
        const engine::Rect before = rect;
        const engine::Rect moved = engine::GUILayout::Window(
            DebuggerWindowId, before, [&](int) { content(); }, title);
        // If a window at x 100 is dragged to 105, the difference of 5 gives 105 again. If the
        // content reset x to 10 in the same pass, the result is 15, not 105. Width and height are
        // left as the content set them.
        rect.x += moved.x - before.x;
        rect.y += moved.y - before.y;
    };
    // The content can flip this flag, but the choice is made once per pass, so the other form
    // appears from the next pass on.
    if (m_ShowFullWindow) {
        draw(m_WindowRect, "<b>ENGINE DEBUGGER</b>", [this] { DrawWindow(); });
    } else {
        draw(m_IconRect, "<b>DEBUGGER</b>", [this] { DrawDebuggerWindowIcon(); });
    }
}

void DebuggerModule::DrawWindow() {
    // The drag strip is 25 units high and FLT_MAX wide, so it spans the caption at any window
    // width.
    engine::GUI::DragWindow(m_DragRect);
    DrawDebuggerWindowGroup(_debuggerManager->DebuggerWindowRoot());
}

// Draws one row of tabs for the group, then its selected child, calling itself when that child is
// a group. For "Profiler/Memory/All" this gives three rows, for the root, Profiler and Memory,
// followed by the page.
void DebuggerModule::DrawDebuggerWindowGroup(IDebuggerWindowGroup* debuggerWindowGroup) {
    if (debuggerWindowGroup == nullptr) return;
    const bool isRoot = debuggerWindowGroup == _debuggerManager->DebuggerWindowRoot();
    std::vector<std::string> names;
    // The names come in child order, so the index the toolbar answers is directly the index of a
    // child.
    for (const std::string& name : debuggerWindowGroup->GetDebuggerWindowNames()) {
        names.push_back(Utility::Text::Format("<b>{0}</b>", name));
    }
    // Added last, so its index equals the number of children: with the four root groups and pages
    // registered here it is 4, one past the last valid child index.
    if (isRoot) names.emplace_back("<b>Close</b>");
    const int toolbarIndex =
        engine::GUILayout::Toolbar(debuggerWindowGroup->SelectedIndex(), names,
                                   {engine::GUILayout::Height(kToolbarHeight),
                                    engine::GUILayout::MaxWidth(static_cast<float>(engine::Screen::width()))});
    if (toolbarIndex >= debuggerWindowGroup->DebuggerWindowCount()) {
        // Only the root's "Close" lies past the children; an emptied group just shows nothing.
        if (isRoot) SetShowFullWindow(false);
        return;
    }
    // A selected index outside the children, such as -1, leaves no page to leave, enter or draw.
    if (debuggerWindowGroup->SelectedWindow() == nullptr) return;
    if (toolbarIndex != debuggerWindowGroup->SelectedIndex()) {
        // SelectedWindow depends on the index, so OnLeave must be called before the index changes
        // and OnEnter after it. On a group both calls pass on to that group's own selected child.
        debuggerWindowGroup->SelectedWindow()->OnLeave();
        debuggerWindowGroup->SetSelectedIndex(toolbarIndex);
        debuggerWindowGroup->SelectedWindow()->OnEnter();
    }
    // Read again after the possible switch, so the newly chosen page is drawn in the same pass.
    IDebuggerWindow* selected = debuggerWindowGroup->SelectedWindow();
    if (auto* group = dynamic_cast<IDebuggerWindowGroup*>(selected)) DrawDebuggerWindowGroup(group);
    // Called for groups as well; the manager's own group type draws nothing here, since the
    // recursion has already drawn its content.
    selected->OnDraw();
}

void DebuggerModule::DrawDebuggerWindowIcon() {
    engine::GUI::DragWindow(m_DragRect);
    engine::GUILayout::Space(kIconTopSpace);
    // Must come before the colour is chosen, because the counts tested below are refreshed by it.
    m_ConsoleWindow->RefreshCount();
    engine::Color32 color = m_ConsoleWindow->InfoColor();
    // Tested from the worst level down, so the first non-zero count wins: three warnings and one
    // error give the error colour. With none of them the info colour stays.
    if (m_ConsoleWindow->FatalCount() > 0) {
        color = m_ConsoleWindow->FatalColor();
    } else if (m_ConsoleWindow->ErrorCount() > 0) {
        color = m_ConsoleWindow->ErrorColor();
    } else if (m_ConsoleWindow->WarningCount() > 0) {
        color = m_ConsoleWindow->WarningColor();
    }
    // Each colour channel becomes two hexadecimal digits in the order red, green, blue, alpha, so
    // 255, 128, 0, 255 gives "#ff8000ff". The rate is shown with two decimals, and as 0.00 when
    // there is no counter.
    const std::string title =
        Utility::Text::Format("<color=#{0:x2}{1:x2}{2:x2}{3:x2}><b>FPS: {4:F2}</b></color>", color.r, color.g, color.b,
                              color.a, m_FpsCounter ? m_FpsCounter->CurrentFps() : 0.0f);
    if (engine::GUILayout::Button(
            title, {engine::GUILayout::Width(kIconButtonWidth), engine::GUILayout::Height(kIconButtonHeight)})) {
        // Goes through the setter, not the field, so that the UI's event system is switched off
        // along with it.
        SetShowFullWindow(true);
    }
}

} // namespace VovavAzurav
