#pragma once
// The scene component of the window framework (GameModule::UI()): owns the window stack and the UI root,
// opens, hides and closes windows, sorts their canvases by layer (layer × 2000, + 100 for each further
// window of the layer) and shows only the windows down to the topmost prepared full-screen one. Its
// implementation module UIModuleImpl updates the windows every frame. When the error log is enabled, every
// exception that reaches the engine's log opens the error-log window LogUI; the debugger's activation mode
// decides that when the module starts (ui/window/UISeams.h).
//
// Scene settings: "m_InstanceRoot" (path of the UI root object, as GameObject::Find takes it; none: the
// module makes "UI Form Instances" under its own object), "m_dontDestroyUIRoot" (default true: keep the
// root's parent, or the root, across scene loads) and "m_UICamera" (path of the object whose camera draws
// the UI). Main thread only.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "framework/module/Module.h"
#include "ui/window/UIWindow.h"

namespace VovavAzurav {

class ErrorLogger;

class UIModule : public Module {
    ENGINE_TYPE(UIModule)
public:
    static constexpr int LAYER_DEEP = 2000;           // sorting orders per window layer
    static constexpr int WINDOW_DEEP = 100;           // sorting orders per further window of a layer
    static constexpr int WINDOW_HIDE_LAYER = 2;       // object layer of hidden windows' canvases
    static constexpr int WINDOW_SHOW_LAYER = 5;       // object layer of shown windows' canvases (drawn)
    static constexpr int StackCapacity = 100;         // initial capacity of the window stack
    static constexpr int DefaultHideTimeToClose = 10; // seconds, for a window class without attribute
    static constexpr const char* InstanceRootName = "UI Form Instances";
    static constexpr const char* UILayerName = "UI";

    UIModule();
    ~UIModule() override;

    void LoadSettings(const engine::Settings& settings) override;
    // Registers and makes the window stack.
    void Awake() override;
    // Hands the stack to UIModuleImpl, sets up the UI root and, per the debugger's activation mode, the
    // error logger. Without a RootModule: fatal "Base component is invalid.".
    void Start() override;
    // Drops the error logger, closes every window and destroys the root's parent object.
    void OnDestroy() override;

    // The root under which panels are made; null before Start when no root is set.
    engine::Transform* UIRoot() const { return m_InstanceRoot.Get(); }
    // Sets the root before Start (in place of the "m_InstanceRoot" path).
    void SetUIRoot(engine::Transform* value) { m_InstanceRoot = value; }
    // The camera that draws the UI; null when none is set.
    engine::Camera* UICamera() const { return m_UICamera.Get(); }
    void SetUICamera(engine::Camera* value) { m_UICamera = value; }
    bool DontDestroyUIRoot() const { return m_dontDestroyUIRoot; }
    void SetDontDestroyUIRoot(bool value) { m_dontDestroyUIRoot = value; }
    // Whether exceptions open LogUI; decided at Start.
    bool EnableErrorLog() const { return m_enableErrorLog; }
    // The root, for the static safe-area operations; null when there is none.
    static engine::Transform* UIRootStatic() { return s_uiRootStatic.Get(); }

    // ---- windows ----
    // Opens the window of class T (or `type`), or brings the open one to the top of its layer and refreshes it
    // with the new data. The template loads synchronously (ShowUI) or not (ShowUIAsync); either way the window
    // becomes ready through its prepare step. A class that is not a window raises VovavAzuravException
    // "Window <full name> create instance failed.". Texts given as string literals are kept as std::string.
    template <class T, class... Args> void ShowUI(Args&&... userDatas) {
        ShowUI(engine::TypeOf<T>(), MakeUserDatas(std::forward<Args>(userDatas)...));
    }
    void ShowUI(const engine::Type& type, std::vector<std::any> userDatas = {});
    template <class T, class... Args> void ShowUIAsync(Args&&... userDatas) {
        ShowUIAsync(engine::TypeOf<T>(), MakeUserDatas(std::forward<Args>(userDatas)...));
    }
    void ShowUIAsync(const engine::Type& type, std::vector<std::any> userDatas = {});
    // Closes the window at once; nothing when it is not open.
    template <class T> void CloseUI() { CloseUI(engine::TypeOf<T>()); }
    void CloseUI(const engine::Type& type);
    // Hides the window and closes it HideTimeToClose seconds of game time later (at once when that is <= 0),
    // unless it is shown again first. Needs the TimerModule.
    template <class T> void HideUI() { HideUI(engine::TypeOf<T>()); }
    void HideUI(const engine::Type& type);
    // Closes every window.
    void CloseAll();
    // Closes every window but `window` (top down; neither re-sorts nor recomputes visibility).
    void CloseAllWithOut(const UIWindow* window);
    // Closes every window whose class is not exactly T (or `type`).
    template <class T> void CloseAllWithOut() { CloseAllWithOut(engine::TypeOf<T>()); }
    void CloseAllWithOut(const engine::Type& type);

    template <class T> bool HasWindow() const { return HasWindow(engine::TypeOf<T>()); }
    bool HasWindow(const engine::Type& type) const { return IsContains(type.FullName()); }
    bool IsContains(std::string_view windowName) const { return GetWindow(windowName) != nullptr; }
    // The open window of that full class name; null when none.
    UIWindow* GetWindow(std::string_view windowName) const;
    template <class T> T* GetWindow() const { return dynamic_cast<T*>(GetWindow(engine::TypeOf<T>().FullName())); }
    // The name of the stack's last window; "" when the stack is empty.
    std::string GetTopWindow() const;
    // The name of the last window of the layer in stack order; "" when the layer has none.
    std::string GetTopWindow(int layer) const;
    // True while some window's template has not been delivered.
    bool IsAnyLoading() const;
    // The window stack, bottom first.
    const UIWindowStack& Stack() const { return *_stack; }

    // Fits the UI root to a safe area in screen pixels, through the canvas scaler above the root ("Not found
    // CanvasScaler !" as an error and nothing changed when there is none).
    static void ApplyScreenSafeRect(engine::Rect safeRect);
    // Applies the safe area of a notched phone screen, portrait or landscape by the screen's shape.
    static void SimulateIPhoneXNotchScreen();

private:
    template <class A> static std::any ToUserData(A&& value) {
        if constexpr (std::is_convertible_v<A, const char*>) {
            return std::any(std::string(value));
        } else {
            return std::any(std::forward<A>(value));
        }
    }
    template <class... Args> static std::vector<std::any> MakeUserDatas(Args&&... values) {
        std::vector<std::any> result;
        result.reserve(sizeof...(Args));
        (result.push_back(ToUserData(std::forward<Args>(values))), ...);
        return result;
    }

    void ShowUIImp(const engine::Type& type, bool isAsync, std::vector<std::any> userDatas);
    static std::shared_ptr<UIWindow> CreateInstance(const engine::Type& type);
    // Inserts one past the last window of its layer (or of a lower layer; else at 0). A name already in the
    // stack raises "Window <name> is exist.".
    void Push(std::shared_ptr<UIWindow> window);
    // Takes the window out of the stack; the returned reference keeps it alive (null when it was not there).
    std::shared_ptr<UIWindow> Pop(const UIWindow* window);
    void OnWindowPrepare(UIWindow* window);
    void OnSortWindowDepth(int layer);
    void OnSetWindowVisible();
    UIWindow::PrepareCallback PrepareStep();
    static bool ErrorLogEnabledFor(int activeWindowType);

    engine::Ref<engine::Transform> m_InstanceRoot;
    std::string m_InstanceRootPath; // scene setting, resolved at Start
    bool m_dontDestroyUIRoot = true;
    bool m_enableErrorLog = true;
    engine::Ref<engine::Camera> m_UICamera;
    std::string m_UICameraPath;            // scene setting, resolved at Start
    std::shared_ptr<UIWindowStack> _stack; // shared with UIModuleImpl
    std::unique_ptr<ErrorLogger> _errorLogger;

    static inline engine::Ref<engine::Transform> s_uiRootStatic;
};

} // namespace VovavAzurav
