/*
 * Adds a marker toggle to the drop-down and flips it at two points, after a click and after the
 * blocker is destroyed. The flips are relative, so the marker's state in the scene decides which
 * of its two states stands for an open list.
 */
#include "ui/input/ToggledDropdown.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/EventData.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::ToggledDropdown, "ToggledDropdown", engine::Dropdown)

void ToggledDropdown::ChangeMarkerValue() {
    if (engine::Toggle* m = marker.Get()) m->SetIsOn(!m->isOn());
}

void ToggledDropdown::OnPointerClick(engine::PointerEventData& eventData) {
    engine::Dropdown::OnPointerClick(eventData);
    ChangeMarkerValue();
}

engine::GameObject* ToggledDropdown::CreateBlocker(engine::Canvas* rootCanvas) {
    engine::GameObject* blocker = engine::Dropdown::CreateBlocker(rootCanvas);
    blocker->SetLayer(kShownWindowLayer);
    return blocker;
}

void ToggledDropdown::DestroyBlocker(engine::GameObject* blocker) {
    engine::Dropdown::DestroyBlocker(blocker);
    // Tied to the blocker and not to a particular input, so it covers whichever way of closing
    // removes the blocker.
    ChangeMarkerValue();
}

void ToggledDropdown::Awake() { marker.Reset(ui_detail::FindPart<engine::Toggle>(*this, "marker", m_markerPath)); }

void ToggledDropdown::LoadSettings(const engine::Settings& settings) {
    engine::Dropdown::LoadSettings(settings);
    settings.Get("marker", m_markerPath);
}
