#pragma once
// The event system: keeps the selected object, finds what pointer rays hit through every enabled raycaster,
// and once per frame (in its Update) lets the first active input module on its object process input.
// Several may exist; `current()` is the first one enabled that is still enabled.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule;

class EventSystem : public Behaviour {
    ENGINE_TYPE(EventSystem)
public:
    static constexpr int kDefaultDragThreshold = 10; // pixels a press must move before a drag begins

    // The event system in use; null when none is enabled.
    static EventSystem* current();
    // Makes `value` the one in use (it must be enabled to stay so).
    static void SetCurrent(EventSystem* value);

    // The selected object; null when nothing is selected (or it was destroyed).
    GameObject* currentSelectedGameObject() const { return m_CurrentSelected.Get(); }
    // Deselects the old object (deselect event) and selects `selected` (select event); null clears. A call made
    // from inside a select or deselect handler is ignored.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);
    // True while a selection change is sending its events.
    bool alreadySelecting() const { return m_selecting; }

    // Pixels a press must move before a drag begins.
    int pixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(int value) { m_DragThreshold = value < 0 ? 0 : value; }
    // Whether submit and cancel keys reach the selection.
    bool sendNavigationEvents() const { return m_sendNavigationEvents; }
    void SetSendNavigationEvents(bool value) { m_sendNavigationEvents = value; }

    // Every hit at the data's position from every enabled raycaster, topmost first: higher canvas render
    // order first, then later drawn; ties between raycasters keep the order in which they were enabled.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (`pointerId`; -1 the left mouse button) is over an object that got its enter event.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // The module that processed the last frame; null before any did.
    BaseInputModule* currentInputModule() const { return m_currentModule.Get(); }

    // "m_DragThreshold", "m_sendNavigationEvents".
    void LoadSettings(const Settings& settings) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    Ref<GameObject> m_CurrentSelected;
    Ref<BaseInputModule> m_currentModule;
    int m_DragThreshold = kDefaultDragThreshold;
    bool m_sendNavigationEvents = true;
    bool m_selecting = false;
};

} // namespace engine
