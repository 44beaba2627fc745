/*
 * Carries a window from its load request to its destruction. InternalLoad starts a panel load
 * whose result reaches Handle_Completed, which collects the panel's canvases and raycasters and
 * then runs the stored prepare callback. Depth, visibility and interaction work on those collected
 * references and have no effect before they exist. TryInvoke gives an existing window new data and
 * either runs the callback at once or leaves it for the pending load. InternalDestroy sets the
 * closed flag, which a load still in flight checks before it hands over its panel.
 */
#include "ui/window/UIWindow.h"

#include <stdexcept>
#include <utility>

#include "engine/scene/Resources.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleSystem.h"
#include "framework/timer/TimerModule.h"
#include "resources/ResourceModule.h"
#include "ui/widget/UIWidget.h"
#include "ui/window/UIModule.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::UIWindow, "VovavAzurav.UIWindow", VovavAzurav::UIBase)

engine::Transform* UIWindow::transform() const {
    engine::GameObject* panel = _panel.Get();
    return panel != nullptr ? panel->transform() : nullptr;
}

engine::RectTransform* UIWindow::rectTransform() const { return dynamic_cast<engine::RectTransform*>(transform()); }

int UIWindow::Depth() const {
    engine::Canvas* canvas = _canvas.Get();
    return canvas != nullptr ? canvas->sortingOrder() : 0;
}

void UIWindow::SetDepth(int value) {
    engine::Canvas* root = _canvas.Get();
    if (root == nullptr || root->sortingOrder() == value) return;
    root->SetSortingOrder(value);
    int step = 0;
    for (const auto& ref : _childCanvas) {
        engine::Canvas* canvas = ref.Get();
        if (canvas == nullptr || canvas == root) continue;
        // For value 2100 the nested canvases get 2105, 2110 and so on; the root, also in the list,
        // uses no step. Windows of a layer are spaced 100 apart, so up to 19 nested canvases stay
        // below the next window.
        step += ChildCanvasDepthStep;
        canvas->SetSortingOrder(value + step);
    }
    if (_isCreate) OnSortDepth(value);
}

bool UIWindow::Visible() const {
    engine::Canvas* canvas = _canvas.Get();
    return canvas != nullptr && canvas->gameObject()->layer() == UIModule::WINDOW_SHOW_LAYER;
}

void UIWindow::SetVisible(bool value) {
    engine::Canvas* root = _canvas.Get();
    if (root == nullptr) return;
    const int layer = value ? UIModule::WINDOW_SHOW_LAYER : UIModule::WINDOW_HIDE_LAYER;
    // The root object's layer is the only record of visibility, so a repeated request ends here
    // and OnSetVisible does not run again.
    if (root->gameObject()->layer() == layer) return;
    root->gameObject()->SetLayer(layer);
    for (const auto& ref : _childCanvas) {
        if (engine::Canvas* canvas = ref.Get()) canvas->gameObject()->SetLayer(layer);
    }
    SetInteractable(value);
    if (_isCreate) OnSetVisible(value);
}

bool UIWindow::Interactable() const {
    engine::GraphicRaycaster* raycaster = _raycaster.Get();
    return raycaster != nullptr && raycaster->enabled();
}

void UIWindow::SetInteractable(bool value) {
    engine::GraphicRaycaster* root = _raycaster.Get();
    if (root == nullptr) return;
    root->SetEnabled(value);
    for (const auto& ref : _childRaycaster) {
        if (engine::GraphicRaycaster* raycaster = ref.Get()) raycaster->SetEnabled(value);
    }
}

// The runtime class is enough to find this window, as a class has one open instance at a time.
void UIWindow::Close() { GameModule::UI()->CloseUI(GetType()); }

void UIWindow::Init(std::string name, int layer, bool fullScreen, std::string assetName, bool fromResources,
                    int hideTimeToClose) {
    m_windowName = std::move(name);
    m_windowLayer = layer;
    m_fullScreen = fullScreen;
    m_assetName = std::move(assetName);
    m_fromResources = fromResources;
    m_hideTimeToClose = hideTimeToClose;
}

void UIWindow::TryInvoke(PrepareCallback prepareCallback, std::vector<std::any> data) {
    userDatas = std::move(data);
    // Before the callback: a callback that hides the window again keeps its new timer.
    CancelHideToCloseTimer();
    if (m_isPrepare) {
        if (prepareCallback) prepareCallback(this);
    } else {
        // Replaces a callback still waiting for the load, so several show requests during one load
        // end in a single call that sees the latest data.
        _prepareCallback = std::move(prepareCallback);
    }
}

void UIWindow::InternalLoad(const std::string& location, PrepareCallback prepareCallback, bool isAsync,
                            std::vector<std::any> data) {
    _prepareCallback = std::move(prepareCallback);
    userDatas = std::move(data);
    LoadPanel(weak_from_this(), location, m_fromResources, isAsync, m_uiRoot).Forget();
}

// Static and given its arguments by value, because the window may be gone when an asynchronous
// load resumes; only the last branch suspends.
tasks::Task<> UIWindow::LoadPanel(std::weak_ptr<UIBase> weak, std::string location, bool fromResources, bool isAsync,
                                  engine::Ref<engine::Transform> root) {
    engine::GameObject* panel = nullptr;
    if (fromResources) {
        if (engine::GameObject* original = engine::Resources::LoadTemplate(location))
            panel = engine::Instantiate(*original, root.Get());
    } else if (!isAsync) {
        panel = GameModule::Resource()->LoadGameObject(location, "", root.Get());
    } else {
        panel = co_await GameModule::Resource()->LoadGameObjectAsync(location, {}, "", root.Get());
    }
    // The lock keeps the window alive through Handle_Completed. The closed flag is tested as well,
    // since another owner can still hold a window that was already destroyed.
    auto window = std::static_pointer_cast<UIWindow>(weak.lock());
    if (window == nullptr || window->IsClosed()) {
        // Closed while loading: nobody owns the panel any more.
        engine::Object::Destroy(panel);
        co_return;
    }
    window->Handle_Completed(panel);
}

void UIWindow::Handle_Completed(engine::GameObject* panel) {
    if (panel == nullptr) return;
    // Set before the canvas check, so a panel without a canvas leaves the window loaded but never
    // prepared.
    m_isLoadDone = true;
    panel->SetName(GetType().Name());
    _panel = panel;
    ResetLocalPosition(panel->transform());

    auto* canvas = panel->GetComponent<engine::Canvas>();
    if (canvas == nullptr) throw std::runtime_error("Not found Canvas in panel " + m_windowName);
    _canvas = canvas;
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(0);
    canvas->SetSortingLayerName(engine::Canvas::kDefaultSortingLayer);

    _raycaster = panel->GetComponent<engine::GraphicRaycaster>();
    _childRaycaster.clear();
    for (engine::GraphicRaycaster* raycaster : panel->GetComponentsInChildren<engine::GraphicRaycaster>(true))
        _childRaycaster.emplace_back(raycaster);
    _childCanvas.clear();
    for (engine::Canvas* child : panel->GetComponentsInChildren<engine::Canvas>(true))
        _childCanvas.emplace_back(child);

    // Must precede the callback: a show request made from inside it then takes the prepared branch
    // of TryInvoke instead of waiting for a load that is already over.
    m_isPrepare = true;
    if (_prepareCallback) {
        PrepareCallback callback = _prepareCallback; // the callback may replace it
        callback(this);
    }
}

void UIWindow::InternalCreate() {
    if (_isCreate) return;
    // Set before the hooks, so a hook that leads back here does not start them again, and depth or
    // visibility changes made in them already reach OnSortDepth and OnSetVisible.
    _isCreate = true;
    ScriptGenerator();
    BindMemberProperty();
    RegisterEvent();
    OnCreate();
}

bool UIWindow::InternalUpdate() {
    if (!m_isPrepare || !Visible()) return false;
    return UpdateChildrenAndSelf();
}

// Children are torn down before the window's own OnDestroy, and the panel goes last so that the
// hooks can still reach its objects.
void UIWindow::InternalDestroy() {
    m_closed = true;
    _isCreate = false;
    RemoveAllUIEvent();
    // The copy also holds a reference to each child, so one removed from the list by a hook stays
    // alive until the loop is done.
    const std::vector<std::shared_ptr<UIWidget>> children = m_listChild; // hooks may change the list
    for (const auto& child : children) {
        if (child == nullptr) continue;
        child->OnDestroy();
        child->OnDestroyWidget();
    }
    _prepareCallback = nullptr;
    OnDestroy();
    if (engine::GameObject* panel = _panel.Get()) engine::Object::Destroy(panel);
    _panel = nullptr;
    CancelHideToCloseTimer();
}

void UIWindow::CancelHideToCloseTimer() {
    if (m_hideTimerId > 0) {
        // Without the timer component (torn down first) its timers are gone with it.
        if (auto* timer = ModuleSystem::GetModule<TimerModule>()) timer->RemoveTimer(m_hideTimerId);
    }
    // Cleared even when no timer module was found, so a later call finds nothing to cancel.
    m_hideTimerId = 0;
}

} // namespace VovavAzurav
