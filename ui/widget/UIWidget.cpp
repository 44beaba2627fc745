/*
 * Builds widgets on existing, loaded or cloned objects and takes them apart again. The creation
 * routes meet in CreateImp, which binds the object, sorts the canvases and joins the parent before
 * it runs the hooks, so these can already use the object and the ancestors. The parent's child
 * list owns the widget, while the widget holds its parent weakly, which avoids a cycle of owners.
 * In teardown the children's objects are destroyed before the widget's own.
 */
#include "ui/widget/UIWidget.h"

#include "engine/ui/Canvas.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "ui/window/UIWindow.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::UIWidget, "VovavAzurav.UIWidget", VovavAzurav::UIBase)

namespace {
constexpr int kSortingOrderBand = 100; // a widget keeps its canvases' orders modulo this above its parent's
}

UIWindow* UIWidget::OwnerWindow() const {
    for (UIBase* element = Parent(); element != nullptr; element = element->Parent()) {
        // The cast rests on Type alone: whatever answers Window must be a UIWindow.
        if (element->Type() == UIType::Window) return static_cast<UIWindow*>(element);
    }
    return nullptr;
}

bool UIWidget::Visible() const {
    engine::GameObject* go = gameObject();
    return go != nullptr && go->activeSelf();
}

void UIWidget::SetVisible(bool value) {
    if (engine::GameObject* go = gameObject()) go->SetActive(value);
    // Runs even when there is no object to switch.
    OnSetVisible(value);
}

bool UIWidget::Create(UIBase* parentUI, engine::GameObject* widgetRoot, bool visible) {
    return CreateImp(parentUI, widgetRoot, false, visible);
}

bool UIWidget::CreateByPath(std::string_view resPath, UIBase* parentUI, engine::Transform* parentTrans, bool visible) {
    engine::GameObject* go = nullptr;
    try {
        go = GameModule::Resource()->LoadGameObject(resPath, "", parentTrans);
    } catch (const VovavAzuravException& e) {
        // The resource manager raises for a template it cannot deliver; for a widget that is a failed creation.
        Log::Error("Create widget by path '{0}' failed: {1}", std::string(resPath), std::string(e.what()));
    }
    if (go == nullptr) return false;
    if (!CreateImp(parentUI, go, false, visible)) return false;
    // Set after the creation hooks, so a root scale or position chosen in OnCreate or OnRefresh
    // does not last.
    go->transform()->SetLocalScale(engine::Vector3::One());
    ResetLocalPosition(go->transform());
    return true;
}

bool UIWidget::CreateByPrefab(UIBase* parentUI, engine::GameObject* goPrefab, engine::Transform* parentTrans,
                              bool visible) {
    if (goPrefab == nullptr) return false;
    // With no parent element either, the clone is made with a null parent.
    if (parentTrans == nullptr && parentUI != nullptr) parentTrans = parentUI->rectTransform();
    engine::GameObject* go = engine::Instantiate(*goPrefab, parentTrans);
    return CreateImp(parentUI, go, false, visible);
}

bool UIWidget::CreateImp(UIBase* parentUI, engine::GameObject* widgetRoot, bool bindGo, bool visible) {
    if (!CreateBase(widgetRoot, bindGo)) return false;
    RestChildCanvas(parentUI);
    if (parentUI != nullptr) {
        parent = parentUI->weak_from_this();
        // shared_from_this needs a shared_ptr that already owns the widget and throws
        // std::bad_weak_ptr without one, so a widget is made with std::make_shared before Create.
        parentUI->m_listChild.push_back(std::static_pointer_cast<UIWidget>(shared_from_this()));
        parentUI->SetUpdateDirty();
    }
    ScriptGenerator();
    BindMemberProperty();
    RegisterEvent();
    OnCreate();
    OnRefresh();
    // Until this is set InternalUpdate does nothing, so a widget whose hooks are still running
    // gets no update.
    m_isPrepare = true;
    // Switches the object directly; OnSetVisible is left to SetVisible.
    if (!visible) {
        widgetRoot->SetActive(false);
    } else if (!widgetRoot->activeSelf()) {
        widgetRoot->SetActive(true);
    }
    return true;
}

bool UIWidget::CreateBase(engine::GameObject* go, bool bindGo) {
    (void)bindGo;
    if (go == nullptr) return false;
    m_name = GetType().Name();
    m_transform = go->transform();
    m_rectTransform = dynamic_cast<engine::RectTransform*>(go->transform());
    m_gameObject = go;
    Log::Assert(m_rectTransform != nullptr, go->Name() + " ui base element need to be RectTransform");
    return true;
}

void UIWidget::RestChildCanvas(const UIBase* parentUI) {
    if (parentUI == nullptr) return;
    engine::GameObject* parentObject = parentUI->gameObject();
    engine::GameObject* go = gameObject();
    if (parentObject == nullptr || go == nullptr) return;
    auto* parentCanvas = parentObject->GetComponentInParent<engine::Canvas>();
    if (parentCanvas == nullptr) return;
    const int parentOrder = parentCanvas->sortingOrder();
    // Under a parent order of 200, an own order of 305 becomes 205 and one of -5 becomes 195, as
    // the remainder keeps the sign.
    for (engine::Canvas* canvas : go->GetComponentsInChildren<engine::Canvas>(true))
        canvas->SetSortingOrder(parentOrder + canvas->sortingOrder() % kSortingOrderBand);
}

bool UIWidget::InternalUpdate() {
    if (!m_isPrepare) return false;
    return UpdateChildrenAndSelf();
}

// The widget's own OnDestroy is not run here; the caller runs it first, as Destroy and the loop
// over the children do.
void UIWidget::OnDestroyWidget() {
    if (UIBase* holder = Parent()) holder->SetUpdateDirty();
    RemoveAllUIEvent();
    const std::vector<std::shared_ptr<UIWidget>> children = m_listChild; // hooks may change the list
    for (const auto& child : children) {
        if (child == nullptr) continue;
        child->OnDestroy();
        child->OnDestroyWidget();
    }
    if (engine::GameObject* go = gameObject()) engine::Object::Destroy(go);
}

void UIWidget::Destroy() {
    UIBase* holder = Parent();
    if (holder == nullptr) return;
    std::shared_ptr<UIBase> hold = shared_from_this(); // the parent's list may hold the last reference
    holder->RemoveChild(this);
    OnDestroy();
    OnDestroyWidget();
}

} // namespace VovavAzurav
