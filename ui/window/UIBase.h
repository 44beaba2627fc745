#pragma once
// Common base of the framework's windows (UIWindow) and widgets (UIWidget): the element's scene object,
// its child widgets with the cached list of those that need a per-frame update, its event registrations,
// the creation hooks (ScriptGenerator, BindMemberProperty, RegisterEvent, OnCreate, then OnRefresh on each
// show) and the widget creation services.
//
// Elements are always owned through std::shared_ptr (windows by UIModule's stack, widgets by their parent's
// child list and the lists the caller keeps); a parent is known to its children only weakly. Main thread
// only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/event/EventHandler.h"
#include "framework/utility/EngineExtension.h"
#include "packages/tasks/Task.h"

namespace VovavAzurav {

class GameEventMgr;
class UIWidget;

class UIBase : public engine::Reflected, public std::enable_shared_from_this<UIBase> {
    ENGINE_TYPE(UIBase)
public:
    enum class UIType { None = 0, Window = 1, Widget = 2 };

    static constexpr int MaxUIEventParameters = 4; // most parameters of a handler given to AddUIEvent

    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;
    // Gives a still-held event record back to the reference pool (its handlers are removed).
    ~UIBase() override;

    // The element that holds this one; null for windows and once the parent is gone.
    UIBase* Parent() const { return parent.lock().get(); }
    // Child widgets in creation order.
    const std::vector<std::shared_ptr<UIWidget>>& ListChild() const { return m_listChild; }
    // The element's object exists and its creation hooks ran.
    bool IsPrepare() const { return m_isPrepare; }

    // The element's scene object, transform and rect transform; null when none (windows: their panel's).
    virtual engine::GameObject* gameObject() const { return m_gameObject.Get(); }
    virtual void SetGameObject(engine::GameObject* value) { m_gameObject = value; }
    virtual engine::Transform* transform() const { return m_transform.Get(); }
    virtual void SetTransform(engine::Transform* value) { m_transform = value; }
    virtual engine::RectTransform* rectTransform() const { return m_rectTransform.Get(); }
    virtual void SetRectTransform(engine::RectTransform* value) { m_rectTransform = value; }
    // What kind of element this is; None for the base.
    virtual UIType Type() const { return UIType::None; }

    // ---- hooks (empty here) ----
    // Looks up the element's parts (children, components) and wires their listeners.
    virtual void ScriptGenerator() {}
    virtual void BindMemberProperty() {}
    virtual void RegisterEvent() {}
    // Once, after the three hooks above.
    virtual void OnCreate() {}
    // On every show (windows) or at creation (widgets), after OnCreate.
    virtual void OnRefresh() {}
    // Every frame while the element is prepared (and, for windows, visible). The base marks the element as
    // not needing updates: an override that does not call it keeps the element in its parent's update list.
    virtual void OnUpdate() { HasOverrideUpdate = false; }
    virtual void OnDestroy() {}
    // After the element's canvases got a new sorting order (`depth` is the root canvas's).
    virtual void OnSortDepth(int depth) { (void)depth; }
    virtual void OnSetVisible(bool visible) { (void)visible; }
    // Runs OnDestroy.
    void CallDestroy() { OnDestroy(); }

    // ---- lookups ----
    // The descendant of this element's rect transform (or of `trans`) at the relative path; null when absent.
    engine::Transform* FindChild(std::string_view path) const;
    engine::Transform* FindChild(const engine::Transform* trans, std::string_view path) const;
    // The first T on that descendant; null when there is no such descendant or component.
    template <class T> T* FindChildComponent(std::string_view path) const {
        return EngineExtension::FindChildComponent<T>(rectTransform(), path);
    }
    template <class T> T* FindChildComponent(const engine::Transform* trans, std::string_view path) const {
        return EngineExtension::FindChildComponent<T>(trans, path);
    }

    // ---- events ----
    // The element's record of event registrations, taken from the reference pool on first use.
    GameEventMgr* EventMgr();
    // Registers the handler with the framework's game events through EventMgr().
    void AddUIEvent(int eventType, const EventHandler& handler);
    // As above for any callable of a fixed signature with 0 to 4 parameters.
    template <class F>
    requires(!std::is_convertible_v<F, const EventHandler&>) void AddUIEvent(int eventType, F&& handler) {
        auto function = std::function(std::forward<F>(handler));
        static_assert(ArityOf(static_cast<decltype(function)*>(nullptr)) <= MaxUIEventParameters,
                      "a UI event handler takes at most 4 parameters");
        AddUIEvent(eventType, EventHandler::Unique(std::move(function)));
    }
    // Gives the event record back to the reference pool, which removes every handler it added, and forgets it.
    void RemoveAllUIEvent();

    // Marks the cached update list invalid on this element and every ancestor: rebuilt on the next update.
    void SetUpdateDirty();

    // ---- widget services (defined in ui/widget/UIWidget.h; include it to use them) ----
    // Each makes a T (a registered UIWidget class with a parameterless constructor) as a child of this
    // element and returns it; null when the object is missing or creation fails.

    // On an existing object.
    template <class T> std::shared_ptr<T> CreateWidget(engine::GameObject* goRoot, bool visible = true);
    // On the descendant of this element's rect transform (or of `parentTrans`) at the path.
    template <class T> std::shared_ptr<T> CreateWidget(std::string_view goPath, bool visible = true);
    template <class T>
    std::shared_ptr<T> CreateWidget(engine::Transform* parentTrans, std::string_view goPath, bool visible = true);
    // On an instance of the template `assetLocation`, loaded through the resource module under `parentTrans`.
    template <class T>
    std::shared_ptr<T> CreateWidgetByPath(engine::Transform* parentTrans, std::string_view assetLocation,
                                          bool visible = true);
    // As above, loading asynchronously; the load is cancelled when this element's object is destroyed, and
    // the result is null when this element is gone by the time the load ends.
    template <class T>
    tasks::Task<std::shared_ptr<T>> CreateWidgetByPathAsync(engine::Transform* parentTrans, std::string assetLocation,
                                                            bool visible = true);
    // On a clone of `goPrefab` under `parentTrans` (null: this element's rect transform).
    template <class T>
    std::shared_ptr<T> CreateWidgetByPrefab(engine::GameObject* goPrefab, engine::Transform* parentTrans = nullptr,
                                            bool visible = true);
    // CreateWidgetByPath(Async) with T's short class name as the template.
    template <class T> std::shared_ptr<T> CreateWidgetByType(engine::Transform* parentTrans, bool visible = true);
    template <class T>
    tasks::Task<std::shared_ptr<T>> CreateWidgetByTypeAsync(engine::Transform* parentTrans, bool visible = true);

    // Grows `listIcon` to `number` widgets (from `prefab` when given, else from T's own template) or shrinks it
    // with RemoveUnUseItem. Growth stops at the first widget that cannot be made. `assetPath` is not used.
    template <class T>
    void AdjustIconNum(std::vector<std::shared_ptr<T>>& listIcon, int number, engine::Transform* parentTrans,
                       engine::GameObject* prefab = nullptr, std::string_view assetPath = {});
    // The same spread over frames (fire and forget): walks indices 0..tarNum-1, reusing an existing widget or
    // making one (from `prefab`, else loaded from `assetPath`), calls updateAction(widget, index) for each, and
    // waits for the next frame after every `maxNumPerFrame` indices; at the end removes the surplus. A null
    // list starts empty. The walk ends early when this element is gone.
    template <class T>
    void AsyncAdjustIconNum(std::shared_ptr<std::vector<std::shared_ptr<T>>> listIcon, int tarNum,
                            engine::Transform* parentTrans, engine::GameObject* prefab = nullptr,
                            std::string assetPath = {}, int maxNumPerFrame = DefaultMaxNumPerFrame,
                            std::function<void(const std::shared_ptr<T>&, int)> updateAction = nullptr);
    // Removes the widgets at index >= tarNum from the list and from this element's children, destroying each.
    template <class T> void RemoveUnUseItem(std::vector<std::shared_ptr<T>>& listIcon, int tarNum);

    static constexpr int DefaultMaxNumPerFrame = 5; // widgets made or reused per frame by AsyncAdjustIconNum

protected:
    UIBase() = default;

    // Steps 2 to 4 of the per-frame update, shared by windows and widgets: updates the children through the
    // cached list (rebuilding it first when invalid), then the element itself; returns whether the element
    // needs updates.
    bool UpdateChildrenAndSelf();
    // Removes one child from the child list; false when it is not there.
    bool RemoveChild(const UIWidget* child);
    // Puts the object at its parent's origin (a rect transform through its anchored position, which decides
    // its local position).
    static void ResetLocalPosition(engine::Transform* target);

    template <class R, class... Args> static constexpr size_t ArityOf(std::function<R(Args...)>*) {
        return sizeof...(Args);
    }

    std::weak_ptr<UIBase> parent;                             // the holder; empty for windows
    engine::Ref<engine::GameObject> m_gameObject;             // widgets' own object
    engine::Ref<engine::Transform> m_transform;               // its transform
    engine::Ref<engine::RectTransform> m_rectTransform;       // the same as a rect transform
    bool m_isPrepare = false;                                 // object exists and the creation hooks ran
    std::vector<std::shared_ptr<UIWidget>> m_listChild;       // children in creation order
    std::vector<std::shared_ptr<UIWidget>> m_listUpdateChild; // children that need a per-frame update
    bool m_updateListValid = false;                           // m_listUpdateChild is up to date
    bool HasOverrideUpdate = true;                            // cleared by the base OnUpdate
    GameEventMgr* _eventMgr = nullptr;                        // from the reference pool; owned until released

    friend class UIWidget;
};

} // namespace VovavAzurav
