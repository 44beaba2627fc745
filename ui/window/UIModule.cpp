/*
 * Keeps the open windows in one stack, sorted by layer with the newest last within each layer, and
 * derives depth and visibility from that order. A show pushes the window first and loads it
 * afterwards; when the load ends, PrepareStep's callback runs OnWindowPrepare, which sorts,
 * creates, refreshes and then settles visibility. CloseUI destroys, removes and recomputes both.
 * Awake makes the stack and Start the root, so both have to run before the first show. Windows are
 * found by full type name, which allows one open window per type.
 */
#include "ui/window/UIModule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "debugger/DebuggerModule.h"
#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/render/LayerMask.h"
#include "engine/scene/Settings.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/RootModule.h"
#include "framework/timer/TimerModule.h"
#include "ui/window/ErrorLogger.h"
#include "ui/window/UIModuleImpl.h"
#include "ui/window/UISeams.h"
#include "ui/window/WindowAttribute.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::UIModule, "VovavAzurav.UIModule", VovavAzurav::Module)

UIModule* GameModule::UI() { return Cached<UIModule>(Accessor::UI); }

namespace {

// Plain integers, because ErrorLogEnabledFor takes an int: the UISeams hook's result goes in as it
// is, and the debugger's enum is cast to match.
constexpr int kAlwaysOpen = static_cast<int>(DebuggerActiveWindowType::AlwaysOpen);
constexpr int kOnlyOpenWhenDevelopment = static_cast<int>(DebuggerActiveWindowType::OnlyOpenWhenDevelopment);
constexpr int kOnlyOpenInEditor = static_cast<int>(DebuggerActiveWindowType::OnlyOpenInEditor);

// Safe area of a notched phone screen as fractions of the screen (x, y, width, height).
constexpr engine::Rect kNotchSafeAreaLandscape{0.054187194f, 0.056f, 0.89162564f, 0.944f};
constexpr engine::Rect kNotchSafeAreaPortrait{0.0f, 0.04187192f, 1.0f, 0.9039409f};

// An empty path means "not configured" and returns null silently; only a path that matches no
// object logs a warning.
engine::Transform* FindTransform(const std::string& path) {
    if (path.empty()) return nullptr;
    engine::GameObject* go = engine::GameObject::Find(path);
    if (go == nullptr) Log::Warning("UIModule: no object at '{0}'.", path);
    return go != nullptr ? go->transform() : nullptr;
}

} // namespace

UIModule::UIModule() = default;
UIModule::~UIModule() = default;

// Reads paths and a flag only. The objects are looked up in Start, so settings loaded later than
// that do not move the root or the camera.
void UIModule::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_InstanceRoot", m_InstanceRootPath);
    settings.Get("m_dontDestroyUIRoot", m_dontDestroyUIRoot);
    settings.Get("m_UICamera", m_UICameraPath);
}

void UIModule::Awake() {
    Module::Awake();
    _stack = std::make_shared<UIWindowStack>();
    _stack->reserve(StackCapacity);
}

void UIModule::Start() {
    engine::Debug::LogError("UIModule start ... ");
    if (ModuleSystem::GetModule<RootModule>() == nullptr) {
        Log::Fatal("Base component is invalid.");
        return;
    }
    auto* impl = ModuleImpSystem::GetModule<UIModuleImpl>();
    // The implementation module receives the same shared stack, not a copy, so the stack has to be
    // changed in place and never replaced by a new one.
    impl->Initialize(_stack);

    // A root or camera that is already set wins over the configured path.
    if (m_InstanceRoot == nullptr) m_InstanceRoot = FindTransform(m_InstanceRootPath);
    if (m_UICamera == nullptr) {
        if (engine::Transform* cameraObject = FindTransform(m_UICameraPath))
            m_UICamera = cameraObject->gameObject()->GetComponent<engine::Camera>();
    }

    engine::Transform* root = m_InstanceRoot.Get();
    if (root == nullptr) {
        engine::GameObject* go = engine::GameObject::Create(InstanceRootName, transform());
        root = go->transform();
        root->SetLocalScale(engine::Vector3::One());
        m_InstanceRoot = root;
    } else if (m_dontDestroyUIRoot) {
        // Keeps the root's parent when there is one, so that whatever else sits under that parent
        // survives scene changes together with the root. A root created above is not marked, as it
        // hangs under this module's own transform.
        engine::Transform* kept = root->parent() != nullptr ? root->parent() : root;
        engine::Object::DontDestroyOnLoad(kept->gameObject());
    }
    root->gameObject()->SetLayer(engine::LayerMask::NameToLayer(UILayerName));
    s_uiRootStatic = root;

    // The hook, when installed, takes precedence over the debugger module. With neither present,
    // m_enableErrorLog keeps the value it had.
    if (UISeams::debuggerActiveWindow) {
        m_enableErrorLog = ErrorLogEnabledFor(UISeams::debuggerActiveWindow());
    } else if (const auto* debugger = ModuleSystem::GetModule<DebuggerModule>()) {
        m_enableErrorLog = ErrorLogEnabledFor(static_cast<int>(debugger->ActiveWindowType()));
    }
    if (m_enableErrorLog) _errorLogger = std::make_unique<ErrorLogger>(*this);
}

bool UIModule::ErrorLogEnabledFor(int activeWindowType) {
    switch (activeWindowType) {
    case kAlwaysOpen:
        return true;
    case kOnlyOpenWhenDevelopment:
        return engine::Application::isDevelopmentBuild();
    case kOnlyOpenInEditor:
        return engine::Application::isEditor();
    default:
        return false;
    }
}

void UIModule::OnDestroy() {
    // The logger goes first: an exception logged by a window's destroy hook would otherwise open a
    // new LogUI in the middle of the teardown.
    if (_errorLogger != nullptr) {
        _errorLogger->Dispose();
        _errorLogger.reset();
    }
    if (_stack != nullptr) CloseAll();
    engine::Transform* root = m_InstanceRoot.Get();
    if (root != nullptr && root->parent() != nullptr) engine::Object::Destroy(root->parent()->gameObject());
}

// ---- show and close ----------------------------------------------------------------------------------------

void UIModule::ShowUI(const engine::Type& type, std::vector<std::any> userDatas) {
    ShowUIImp(type, false, std::move(userDatas));
}

void UIModule::ShowUIAsync(const engine::Type& type, std::vector<std::any> userDatas) {
    ShowUIImp(type, true, std::move(userDatas));
}

void UIModule::ShowUIImp(const engine::Type& type, bool isAsync, std::vector<std::any> userDatas) {
    // An open window is reused: taking it out and pushing it again moves it to the top of its
    // layer, and the new user data goes through the same prepare step as a first show.
    if (UIWindow* open = GetWindow(type.FullName())) {
        std::shared_ptr<UIWindow> window = Pop(open);
        Push(window);
        window->TryInvoke(PrepareStep(), std::move(userDatas));
        return;
    }
    std::shared_ptr<UIWindow> window = CreateInstance(type);
    window->SetUIRoot(UIRoot());
    // Pushed before loading, so that a second show during an asynchronous load finds this window
    // instead of creating another.
    Push(window);
    window->InternalLoad(window->AssetName(), PrepareStep(), isAsync, std::move(userDatas));
}

std::shared_ptr<UIWindow> UIModule::CreateInstance(const engine::Type& type) {
    std::unique_ptr<engine::Reflected> instance = type.CreateInstance();
    auto* raw = dynamic_cast<UIWindow*>(instance.get());
    if (raw == nullptr) throw VovavAzuravException("Window " + type.FullName() + " create instance failed.");
    // Ownership is released only after the cast has succeeded; on failure the unique_ptr still
    // destroys the instance while the exception propagates.
    instance.release();
    std::shared_ptr<UIWindow> window(raw);
    // An attribute without a location falls back to the short class name as the asset. Without any
    // attribute the window goes to the UI layer under that same name, not from the built-in
    // resources.
    if (const WindowAttribute* attribute = WindowAttribute::Get(type)) {
        window->Init(type.FullName(), attribute->WindowLayer, attribute->FullScreen,
                     attribute->Location.empty() ? type.Name() : attribute->Location, attribute->FromResources,
                     attribute->HideTimeToClose);
    } else {
        window->Init(type.FullName(), static_cast<int>(UILayer::UI), window->FullScreen(), type.Name(), false,
                     DefaultHideTimeToClose);
    }
    return window;
}

// Inserts after the last window of the same layer, else after the last one of a lower layer, else
// at the bottom. With layers [0, 1, 1, 4], a window of layer 1 goes to index 3, giving [0, 1, 1,
// 1, 4]; one of layer 3 also goes to index 3, giving [0, 1, 1, 3, 4]. Throws when a window of that
// name is already stacked.
void UIModule::Push(std::shared_ptr<UIWindow> window) {
    if (GetWindow(window->WindowName()) != nullptr)
        throw std::runtime_error("Window " + window->WindowName() + " is exist.");
    const int layer = window->WindowLayer();
    constexpr size_t none = static_cast<size_t>(-1);
    size_t index = none;
    for (size_t i = 0; i < _stack->size(); ++i) {
        if ((*_stack)[i]->WindowLayer() == layer) index = i + 1;
    }
    if (index == none) {
        for (size_t i = 0; i < _stack->size(); ++i) {
            if ((*_stack)[i]->WindowLayer() < layer) index = i + 1;
        }
    }
    if (index == none) index = 0;
    _stack->insert(_stack->begin() + static_cast<std::ptrdiff_t>(index), std::move(window));
}

// Only takes the window out of the stack, without destroying it. The returned pointer keeps it
// alive for the caller; null means it was not stacked.
std::shared_ptr<UIWindow> UIModule::Pop(const UIWindow* window) {
    auto it = std::find_if(_stack->begin(), _stack->end(),
                           [window](const std::shared_ptr<UIWindow>& w) { return w.get() == window; });
    if (it == _stack->end()) return nullptr;
    std::shared_ptr<UIWindow> held = std::move(*it);
    _stack->erase(it);
    return held;
}

UIWindow::PrepareCallback UIModule::PrepareStep() {
    // Captures the module through a Ref and not as a bare `this`, because an asynchronous load may
    // end after the module is gone.
    return [module = engine::Ref<UIModule>(this)](UIWindow* window) {
        if (UIModule* self = module.Get()) self->OnWindowPrepare(window);
    };
}

void UIModule::OnWindowPrepare(UIWindow* window) {
    // Held: a hook may close the window while it is being prepared.
    std::shared_ptr<UIBase> hold = window->shared_from_this();
    OnSortWindowDepth(window->WindowLayer());
    window->InternalCreate();
    window->InternalRefresh();
    // Comes last because a full-screen window hides those below only once it is prepared.
    OnSetWindowVisible();
}

// Numbers the windows of one layer from its base upward: the third window of layer 2 gets 2 *
// LAYER_DEEP + 2 * WINDOW_DEEP. Depths stay inside the layer's range only while its windows number
// at most LAYER_DEEP / WINDOW_DEEP.
void UIModule::OnSortWindowDepth(int layer) {
    int depth = layer * LAYER_DEEP;
    for (size_t i = 0; i < _stack->size(); ++i) {
        UIWindow* window = (*_stack)[i].get();
        if (window->WindowLayer() != layer) continue;
        window->SetDepth(depth);
        depth += WINDOW_DEEP;
    }
}

// Walks from the top down until a prepared full-screen window is met, then hides everything
// beneath it. For [A, B, C] with B full-screen and prepared, C and B are shown and A is hidden.
// While B is still loading, A stays visible.
void UIModule::OnSetWindowVisible() {
    bool hideBelow = false;
    for (size_t i = _stack->size(); i-- > 0;) {
        UIWindow* window = (*_stack)[i].get();
        if (hideBelow) {
            window->SetVisible(false);
            continue;
        }
        window->SetVisible(true);
        if (window->IsPrepare() && window->FullScreen()) hideBelow = true;
    }
}

void UIModule::CloseUI(const engine::Type& type) {
    UIWindow* open = GetWindow(type.FullName());
    // A window's own destroy hook closing it again finds it closing already.
    if (open == nullptr || open->IsClosed()) return;
    // Holds the window past its removal from the stack, since its layer is still needed for the
    // sorting below.
    auto window = std::static_pointer_cast<UIWindow>(open->shared_from_this());
    window->InternalDestroy();
    Pop(window.get());
    OnSortWindowDepth(window->WindowLayer());
    OnSetWindowVisible();
}

void UIModule::HideUI(const engine::Type& type) {
    UIWindow* window = GetWindow(type.FullName());
    if (window == nullptr) return;
    // A delay of zero or less means there is no hidden state: the window closes at once.
    if (window->HideTimeToClose() <= 0) {
        CloseUI(type);
        return;
    }
    window->SetVisible(false);
    // A second hide restarts the delay: a lost timer would close the window after a later show.
    window->CancelHideToCloseTimer();
    // The timer keeps the type by address, so that object has to outlive the delay. The window
    // itself is looked up again when the timer fires, and nothing happens if it has closed by
    // then.
    const engine::Type* closing = &type;
    const int timerId = GameModule::Timer()->AddTimer(
        [module = engine::Ref<UIModule>(this), closing](const std::vector<std::any>&) {
            if (UIModule* self = module.Get()) self->CloseUI(*closing);
        },
        static_cast<float>(window->HideTimeToClose()), false, false);
    window->SetHideTimerId(timerId);
}

void UIModule::CloseAll() {
    const UIWindowStack windows = *_stack; // hooks may change the stack
    for (const auto& window : windows)
        window->InternalDestroy();
    _stack->clear();
}

void UIModule::CloseAllWithOut(const UIWindow* kept) {
    // The copy keeps each window alive through its hooks and fixes the walk. Removal goes by
    // pointer and not by index, because a hook may have shifted the live stack.
    const UIWindowStack windows = *_stack;
    for (size_t i = windows.size(); i-- > 0;) {
        if (windows[i].get() == kept) continue;
        windows[i]->InternalDestroy();
        Pop(windows[i].get());
    }
}

void UIModule::CloseAllWithOut(const engine::Type& type) {
    const UIWindowStack windows = *_stack;
    for (size_t i = windows.size(); i-- > 0;) {
        // Compares the exact type, so a window of a class derived from `type` is closed too.
        if (&windows[i]->GetType() == &type) continue;
        windows[i]->InternalDestroy();
        Pop(windows[i].get());
    }
}

// ---- queries -----------------------------------------------------------------------------------------------

UIWindow* UIModule::GetWindow(std::string_view windowName) const {
    if (_stack == nullptr) return nullptr;
    for (const auto& window : *_stack) {
        if (window->WindowName() == windowName) return window.get();
    }
    return nullptr;
}

std::string UIModule::GetTopWindow() const {
    if (_stack == nullptr || _stack->empty()) return "";
    // The last entry is the newest window of the highest layer in use, which follows from the
    // order Push keeps.
    return _stack->back()->WindowName();
}

std::string UIModule::GetTopWindow(int layer) const {
    if (_stack == nullptr) return "";
    for (size_t i = _stack->size(); i-- > 0;) {
        if ((*_stack)[i]->WindowLayer() == layer) return (*_stack)[i]->WindowName();
    }
    return "";
}

bool UIModule::IsAnyLoading() const {
    if (_stack == nullptr) return false;
    return std::any_of(_stack->begin(), _stack->end(),
                       [](const std::shared_ptr<UIWindow>& window) { return !window->IsLoadDone(); });
}

// ---- safe area ---------------------------------------------------------------------------------------------

void UIModule::ApplyScreenSafeRect(engine::Rect safeRect) {
    engine::Transform* root = UIRootStatic();
    engine::CanvasScaler* scaler =
        root != nullptr ? root->gameObject()->GetComponentInParent<engine::CanvasScaler>() : nullptr;
    if (scaler == nullptr) {
        Log::Error("Not found CanvasScaler !");
        return;
    }
    const auto screenWidth = static_cast<float>(engine::Screen::width());
    const auto screenHeight = static_cast<float>(engine::Screen::height());
    if (screenWidth <= 0 || screenHeight <= 0) return; // no screen to fit to
    const engine::Vector2 reference = scaler->referenceResolution();
    const float sx = reference.x / screenWidth;
    const float sy = reference.y / screenHeight;
    const auto left = static_cast<int>(std::trunc(sx * safeRect.x));
    const auto bottom = static_cast<int>(std::trunc(sy * safeRect.y));
    const auto width = static_cast<int>(std::trunc(sx * safeRect.width));
    const auto height = static_cast<int>(std::trunc(sy * safeRect.height));
    if (auto* rect = dynamic_cast<engine::RectTransform*>(root)) {
        rect->SetOffsetMin(engine::Vector2{static_cast<float>(left), static_cast<float>(bottom)});
        // The upper-right offset is negative because it is measured inward: the reference size
        // less the safe size and the lower-left inset.
        rect->SetOffsetMax(engine::Vector2{-(reference.x - static_cast<float>(width) - static_cast<float>(left)),
                                           -(reference.y - static_cast<float>(height) - static_cast<float>(bottom))});
    }
}

void UIModule::SimulateIPhoneXNotchScreen() {
    const auto screenWidth = static_cast<float>(engine::Screen::width());
    const auto screenHeight = static_cast<float>(engine::Screen::height());
    // A square screen counts as landscape. The fractions are then scaled to pixels, as
    // ApplyScreenSafeRect expects: on 2000 x 1000, x becomes about 108 and width about 1783, while
    // y is 56 and height 944.
    engine::Rect safe = screenWidth >= screenHeight ? kNotchSafeAreaLandscape : kNotchSafeAreaPortrait;
    safe.x *= screenWidth;
    safe.width *= screenWidth;
    safe.y *= screenHeight;
    safe.height *= screenHeight;
    ApplyScreenSafeRect(safe);
}

} // namespace VovavAzurav
