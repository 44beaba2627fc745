#pragma once
// A widget: a child element of a window or of another widget, bound to one scene object with a rect
// transform. Creation joins the parent's child list, sorts the widget's canvases relative to the parent's
// canvas, runs the creation hooks and OnRefresh; the widget is then updated every frame through its
// parent's cached update list. Shown and hidden by activating its object. A widget class derives from
// UIWidget, registers its type (its short name names its template) and has a parameterless constructor.
//
// This header also defines the widget services of UIBase. Main thread only.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/module/GameModule.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "ui/widget/DestroyCancellation.h"
#include "ui/window/UIBase.h"

namespace VovavAzurav {

class UIWindow;

class UIWidget : public UIBase {
    ENGINE_TYPE(UIWidget)
public:
    UIType Type() const override { return UIType::Widget; }
    // The class's short name once created; empty before.
    const std::string& name() const { return m_name; }
    // The nearest ancestor that is a window; null when there is none.
    UIWindow* OwnerWindow() const;
    // The object's own active flag.
    bool Visible() const;
    // Activates or deactivates the object, then runs OnSetVisible.
    void SetVisible(bool value);

    // ---- creation (each returns whether the widget was made) ----
    // On an existing object.
    bool Create(UIBase* parentUI, engine::GameObject* widgetRoot, bool visible = true);
    // On an instance of the template `resPath` under `parentTrans`, loaded through the resource module; the
    // instance is put at its parent's origin with scale one.
    bool CreateByPath(std::string_view resPath, UIBase* parentUI, engine::Transform* parentTrans = nullptr,
                      bool visible = true);
    // On a clone of `goPrefab` under `parentTrans` (null: the parent element's rect transform).
    bool CreateByPrefab(UIBase* parentUI, engine::GameObject* goPrefab, engine::Transform* parentTrans = nullptr,
                        bool visible = true);
    // The creation steps; `bindGo` has no effect. The root must have a rect transform (fatal otherwise).
    bool CreateImp(UIBase* parentUI, engine::GameObject* widgetRoot, bool bindGo, bool visible = true);
    // Binds the object; false without one.
    bool CreateBase(engine::GameObject* go, bool bindGo);
    // Gives every canvas of the widget's object the parent element's canvas order + (own order mod 100).
    void RestChildCanvas(const UIBase* parentUI);

    // The per-frame update; returns whether the widget needs updates (false when unprepared).
    bool InternalUpdate();
    // Marks the parent chain, drops the events, destroys the children (OnDestroy, then OnDestroyWidget) and
    // the object. Leaves the widget in its parent's list.
    void OnDestroyWidget();
    // Removes the widget from its parent's list, then OnDestroy and OnDestroyWidget. Nothing without a parent.
    void Destroy();

protected:
    UIWidget() = default;

private:
    std::string m_name;
};

// ---- UIBase widget services ------------------------------------------------------------------------------

template <class T> std::shared_ptr<T> UIBase::CreateWidget(engine::GameObject* goRoot, bool visible) {
    auto widget = std::make_shared<T>();
    if (!widget->Create(this, goRoot, visible)) return nullptr;
    return widget;
}

template <class T> std::shared_ptr<T> UIBase::CreateWidget(std::string_view goPath, bool visible) {
    engine::Transform* child = FindChild(goPath);
    return child != nullptr ? CreateWidget<T>(child->gameObject(), visible) : nullptr;
}

template <class T>
std::shared_ptr<T> UIBase::CreateWidget(engine::Transform* parentTrans, std::string_view goPath, bool visible) {
    engine::Transform* child = FindChild(parentTrans, goPath);
    return child != nullptr ? CreateWidget<T>(child->gameObject(), visible) : nullptr;
}

template <class T>
std::shared_ptr<T> UIBase::CreateWidgetByPath(engine::Transform* parentTrans, std::string_view assetLocation,
                                              bool visible) {
    auto widget = std::make_shared<T>();
    if (!widget->CreateByPath(assetLocation, this, parentTrans, visible)) return nullptr;
    return widget;
}

template <class T>
tasks::Task<std::shared_ptr<T>> UIBase::CreateWidgetByPathAsync(engine::Transform* parentTrans,
                                                                std::string assetLocation, bool visible) {
    // Only a weak hold across the wait: the element may be closed meanwhile.
    std::weak_ptr<UIBase> self = weak_from_this();
    tasks::CancellationToken token = DestroyCancellation::TokenFor(gameObject());
    engine::GameObject* instance = co_await GameModule::Resource()->LoadGameObjectAsync(
        std::move(assetLocation), std::move(token), "", parentTrans);
    std::shared_ptr<UIBase> owner = self.lock();
    if (owner == nullptr) {
        engine::Object::Destroy(instance);
        co_return nullptr;
    }
    co_return owner->template CreateWidget<T>(instance, visible);
}

template <class T>
std::shared_ptr<T> UIBase::CreateWidgetByPrefab(engine::GameObject* goPrefab, engine::Transform* parentTrans,
                                                bool visible) {
    auto widget = std::make_shared<T>();
    if (!widget->CreateByPrefab(this, goPrefab, parentTrans, visible)) return nullptr;
    return widget;
}

template <class T> std::shared_ptr<T> UIBase::CreateWidgetByType(engine::Transform* parentTrans, bool visible) {
    return CreateWidgetByPath<T>(parentTrans, engine::TypeOf<T>().Name(), visible);
}

template <class T>
tasks::Task<std::shared_ptr<T>> UIBase::CreateWidgetByTypeAsync(engine::Transform* parentTrans, bool visible) {
    return CreateWidgetByPathAsync<T>(parentTrans, engine::TypeOf<T>().Name(), visible);
}

template <class T>
void UIBase::AdjustIconNum(std::vector<std::shared_ptr<T>>& listIcon, int number, engine::Transform* parentTrans,
                           engine::GameObject* prefab, std::string_view assetPath) {
    (void)assetPath;
    const auto target = static_cast<size_t>(std::max(number, 0));
    if (listIcon.size() < target) {
        while (listIcon.size() < target) {
            std::shared_ptr<T> item =
                prefab != nullptr ? CreateWidgetByPrefab<T>(prefab, parentTrans) : CreateWidgetByType<T>(parentTrans);
            // The next ones would fail the same way; no empty places in the list.
            if (item == nullptr) break;
            listIcon.push_back(std::move(item));
        }
    } else if (listIcon.size() > target) {
        RemoveUnUseItem(listIcon, number);
    }
}

namespace detail {

template <class T>
tasks::Task<> AsyncAdjustIconNumImp(std::weak_ptr<UIBase> self, std::shared_ptr<std::vector<std::shared_ptr<T>>> list,
                                    int tarNum, engine::Ref<engine::Transform> parentTrans,
                                    engine::Ref<engine::GameObject> prefab, bool hasPrefab, std::string assetPath,
                                    int maxNumPerFrame,
                                    std::function<void(const std::shared_ptr<T>&, int)> updateAction) {
    int doneThisFrame = 0;
    for (int i = 0; i < tarNum; ++i) {
        std::shared_ptr<UIBase> owner = self.lock();
        if (owner == nullptr) co_return;
        std::shared_ptr<T> item;
        if (static_cast<size_t>(i) < list->size()) {
            item = (*list)[static_cast<size_t>(i)];
        } else {
            if (hasPrefab) {
                if (prefab == nullptr) co_return; // the template went away
                item = owner->template CreateWidgetByPrefab<T>(prefab.Get(), parentTrans.Get());
            } else {
                auto load = owner->template CreateWidgetByPathAsync<T>(parentTrans.Get(), assetPath);
                owner.reset(); // not kept alive across the wait
                item = co_await std::move(load);
                if (self.expired()) co_return;
            }
            // The next ones would fail the same way; no empty places in the list.
            if (item == nullptr) break;
            list->push_back(item);
        }
        if (updateAction) updateAction(item, i);
        if (++doneThisFrame >= maxNumPerFrame) {
            doneThisFrame = 0;
            co_await tasks::NextFrame();
        }
    }
    if (std::shared_ptr<UIBase> owner = self.lock()) owner->RemoveUnUseItem(*list, tarNum);
}

} // namespace detail

template <class T>
void UIBase::AsyncAdjustIconNum(std::shared_ptr<std::vector<std::shared_ptr<T>>> listIcon, int tarNum,
                                engine::Transform* parentTrans, engine::GameObject* prefab, std::string assetPath,
                                int maxNumPerFrame, std::function<void(const std::shared_ptr<T>&, int)> updateAction) {
    if (listIcon == nullptr) listIcon = std::make_shared<std::vector<std::shared_ptr<T>>>();
    detail::AsyncAdjustIconNumImp<T>(weak_from_this(), std::move(listIcon), tarNum,
                                     engine::Ref<engine::Transform>(parentTrans),
                                     engine::Ref<engine::GameObject>(prefab), prefab != nullptr, std::move(assetPath),
                                     maxNumPerFrame, std::move(updateAction))
        .Forget();
}

template <class T> void UIBase::RemoveUnUseItem(std::vector<std::shared_ptr<T>>& listIcon, int tarNum) {
    const auto keep = static_cast<size_t>(std::max(tarNum, 0));
    if (listIcon.size() <= keep) return;
    std::vector<std::shared_ptr<T>> removed(listIcon.begin() + static_cast<std::ptrdiff_t>(keep), listIcon.end());
    listIcon.erase(listIcon.begin() + static_cast<std::ptrdiff_t>(keep), listIcon.end());
    for (const auto& item : removed) {
        if (item == nullptr) continue;
        item->OnDestroy();
        item->OnDestroyWidget();
        RemoveChild(item.get());
        engine::Object::Destroy(item->gameObject());
    }
}

} // namespace VovavAzurav
