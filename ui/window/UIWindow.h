#pragma once
// A window: one instance per window class at a time, identified by its class's full name, whose panel is a
// template instantiated under the UI root. UIModule creates, stacks, sorts, shows, hides and closes windows;
// a window class derives from UIWindow, registers its type and may declare a WindowAttribute
// (ui/window/WindowAttribute.h). A closed window is never reused.
//
// Shown and hidden by moving its canvases' objects between object layers 5 (drawn by the UI camera) and 2;
// hidden windows keep their objects active.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "ui/window/UIBase.h"

namespace VovavAzurav {

class UIWindow;
// The window stack, bottom first (ordered by layer, the newest window of a layer last).
using UIWindowStack = std::vector<std::shared_ptr<UIWindow>>;

class UIWindow : public UIBase {
    ENGINE_TYPE(UIWindow)
public:
    using PrepareCallback = std::function<void(UIWindow* window)>;

    static constexpr int ChildCanvasDepthStep = 5; // sorting-order step between a panel's nested canvases

    // The panel, its transform and its transform as a rect transform (null when it is not one).
    engine::GameObject* gameObject() const override { return _panel.Get(); }
    engine::Transform* transform() const override;
    engine::RectTransform* rectTransform() const override;
    UIType Type() const override { return UIType::Window; }

    // The data of the last show request: all of it, and its first element (empty when there is none).
    const std::vector<std::any>& UserDatas() const { return userDatas; }
    std::any UserData() const { return userDatas.empty() ? std::any() : userDatas.front(); }

    // The root canvas's sorting order; 0 without a canvas.
    int Depth() const;
    // Gives the root canvas `value` and the panel's other canvases value + 5, + 10, ... in their order, then
    // runs OnSortDepth once created. Nothing without a canvas or when the root canvas already has the value.
    void SetDepth(int value);
    // A canvas exists and its object is on the shown layer (5).
    bool Visible() const;
    // Moves the canvases' objects to layer 5 (shown) or 2 (hidden), sets Interactable to match and runs
    // OnSetVisible once created. Nothing without a canvas or when the root canvas's object is already there.
    void SetVisible(bool value);
    // The root graphic raycaster's enabled flag; false without one.
    bool Interactable() const;
    // Enables or disables the root raycaster and every raycaster in the panel; nothing without a root one.
    void SetInteractable(bool value);

    // Windows beneath a full-screen window are hidden.
    virtual bool FullScreen() const { return m_fullScreen; }
    // Closes this window through GameModule::UI().
    virtual void Close();

    const std::string& WindowName() const { return m_windowName; } // the class's full name
    int WindowLayer() const { return m_windowLayer; }
    const std::string& AssetName() const { return m_assetName; } // the panel template's name
    bool FromResources() const { return m_fromResources; }       // template from the built-in resources
    int HideTimeToClose() const { return m_hideTimeToClose; }    // seconds between hiding and closing
    int HideTimerId() const { return m_hideTimerId; }            // pending hide-then-close timer; 0 when none
    void SetHideTimerId(int value) { m_hideTimerId = value; }
    bool IsLoadDone() const { return m_isLoadDone; } // the template load delivered an object
    bool IsCreate() const { return _isCreate; }      // the creation hooks have run

    // ---- steps of UIModule ----
    void Init(std::string name, int layer, bool fullScreen, std::string assetName, bool fromResources,
              int hideTimeToClose);
    // Stores the user data, then runs the callback now when prepared or keeps it for the end of the load;
    // cancels a pending hide-then-close timer.
    void TryInvoke(PrepareCallback prepareCallback, std::vector<std::any> userDatas);
    // Stores the callback and data and starts loading the panel under the UI root (fire and forget): from the
    // built-in resources, or through the resource module, synchronously or not. A panel that arrives after
    // the window was closed is destroyed.
    void InternalLoad(const std::string& location, PrepareCallback prepareCallback, bool isAsync,
                      std::vector<std::any> userDatas);
    // Takes the delivered panel (null: stays unprepared); raises "Not found Canvas in panel " + WindowName
    // when the panel has no canvas on its root.
    void Handle_Completed(engine::GameObject* panel);
    // The creation hooks, on the first call only.
    void InternalCreate();
    // OnRefresh.
    void InternalRefresh() { OnRefresh(); }
    // The per-frame update; returns whether the window needs updates (false when unprepared or hidden).
    bool InternalUpdate();
    // Destroys the children, the events and the panel, forgets the callback and cancels the close timer.
    void InternalDestroy();
    // Removes a pending hide-then-close timer.
    void CancelHideToCloseTimer();
    // The root the panel is made under (UIModule sets its own when it creates the window).
    void SetUIRoot(engine::Transform* value) { m_uiRoot = value; }
    // True once InternalDestroy ran.
    bool IsClosed() const { return m_closed; }

protected:
    UIWindow() = default;

private:
    static tasks::Task<> LoadPanel(std::weak_ptr<UIBase> window, std::string location, bool fromResources, bool isAsync,
                                   engine::Ref<engine::Transform> root);

    std::vector<std::any> userDatas;
    PrepareCallback _prepareCallback;
    bool _isCreate = false;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Canvas> _canvas;                   // on the panel's root
    std::vector<engine::Ref<engine::Canvas>> _childCanvas; // all in the panel, inactive ones and the root's too
    engine::Ref<engine::GraphicRaycaster> _raycaster;      // on the panel's root
    std::vector<engine::Ref<engine::GraphicRaycaster>> _childRaycaster; // all in the panel, the root's too
    std::string m_windowName;
    int m_windowLayer = 0;
    std::string m_assetName;
    bool m_fullScreen = false;
    bool m_fromResources = false;
    int m_hideTimeToClose = 0;
    int m_hideTimerId = 0;
    bool m_isLoadDone = false;
    bool m_closed = false;
    engine::Ref<engine::Transform> m_uiRoot;
};

} // namespace VovavAzurav
