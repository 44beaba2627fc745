/*
 * Keeps the enabled event systems in one shared list whose front is the one in use. Enabling
 * appends to the list and disabling or destroying removes from it, so when the front goes the next
 * one takes over. Each Update of the front system picks an input module and lets it process the
 * frame. Selection changes go out through ExecuteEvents, and ray queries merge the raycasters'
 * hits into one ordered list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::EventSystem, "engine.EventSystem", engine::Behaviour)

namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}
} // namespace

EventSystem* EventSystem::current() {
    auto& systems = Systems();
    return systems.empty() ? nullptr : systems.front();
}

// Moves an enabled system to the front: with [A, B, C], choosing C gives [C, A, B]. A value not in
// the list, null included, changes nothing.
void EventSystem::SetCurrent(EventSystem* value) {
    auto& systems = Systems();
    auto it = std::find(systems.begin(), systems.end(), value);
    if (it == systems.end()) return;
    systems.erase(it);
    systems.insert(systems.begin(), value);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    if (m_selecting) return; // a handler changing the selection while it changes would loop
    if (selected == m_CurrentSelected.Get()) return;
    BaseEventData fallback(this);
    BaseEventData& data = eventData != nullptr ? *eventData : fallback;
    m_selecting = true;
    // Clears the flag on every way out; left set, it would block all later selection changes.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_selecting};
    // The old object is still the current selection while its deselect handlers run, and the new
    // one is in place before its select handlers run. Null on either side finds no handlers.
    ExecuteEvents::Execute<IDeselectHandler>(m_CurrentSelected.Get(), data, &IDeselectHandler::OnDeselect);
    m_CurrentSelected.Reset(selected);
    ExecuteEvents::Execute<ISelectHandler>(selected, data, &ISelectHandler::OnSelect);
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // Copy: a raycaster may be disabled by a filter during the walk.
    const std::vector<BaseRaycaster*> raycasters = BaseRaycaster::All();
    for (BaseRaycaster* r : raycasters) {
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    }
    const auto rank = [&raycasters](const BaseRaycaster* module) {
        return std::find(raycasters.begin(), raycasters.end(), module) - raycasters.begin();
    };
    // Depth counts positions within one raycaster's canvas, so it decides only between hits of the
    // same module. A hit of order 5, depth 0 comes before one of order 0, depth 9.
    std::stable_sort(results.begin(), results.end(), [&rank](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.module != b.module) return rank(a.module) < rank(b.module);
        return a.depth > b.depth;
    });
    for (size_t i = 0; i < results.size(); ++i)
        results[i].index = static_cast<int>(i);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* module = m_currentModule.Get();
    return module != nullptr && module->IsPointerOverGameObject(pointerId);
}

void EventSystem::LoadSettings(const Settings& settings) {
    settings.Get("m_DragThreshold", m_DragThreshold);
    if (m_DragThreshold < 0) m_DragThreshold = 0;
    settings.Get("m_sendNavigationEvents", m_sendNavigationEvents);
}

void EventSystem::OnEnable() {
    auto& systems = Systems();
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.push_back(this);
}

void EventSystem::OnDisable() {
    // Forgetting the module makes the next Update after a re-enable activate it again.
    if (BaseInputModule* module = m_currentModule.Get()) module->DeactivateModule();
    m_currentModule.Reset();
    std::erase(Systems(), this);
}

void EventSystem::OnDestroy() { std::erase(Systems(), this); }

void EventSystem::Update() {
    if (current() != this) return;
    BaseInputModule* chosen = nullptr;
    for (BaseInputModule* module : gameObject()->GetComponents<BaseInputModule>()) {
        if (module->isActiveAndEnabled() && module->IsModuleSupported()) {
            chosen = module;
            break;
        }
    }
    BaseInputModule* previous = m_currentModule.Get();
    // The old module is deactivated before the new one is activated, and the new one processes
    // input in this same frame.
    if (chosen != previous) {
        if (previous != nullptr) previous->DeactivateModule();
        m_currentModule.Reset(chosen);
        if (chosen != nullptr) chosen->ActivateModule();
    }
    if (chosen != nullptr) chosen->Process();
}

} // namespace engine
