#pragma once
// A drop-down with a marker toggle that is flipped when the list opens and flipped back when it closes.
// Its blocker is put on the object layer of shown windows.

#include <string>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"

class ToggledDropdown : public engine::Dropdown {
    ENGINE_TYPE(ToggledDropdown)
public:
    static constexpr int kShownWindowLayer = 5; // object layer drawn by the UI camera

    engine::Ref<engine::Toggle> marker; // scene setting; may be none

    // Flips the marker's on-state when one is set.
    void ChangeMarkerValue();
    // Opens the list (the drop-down's handling), then flips the marker.
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Awake() override;
    // "marker" (path of the toggle object below this object), then the drop-down's settings.
    void LoadSettings(const engine::Settings& settings) override;

protected:
    engine::GameObject* CreateBlocker(engine::Canvas* rootCanvas) override;
    void DestroyBlocker(engine::GameObject* blocker) override;

private:
    std::string m_markerPath;
};
