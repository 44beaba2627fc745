#pragma once
// The input module for mouse, touches and the submit/cancel keys. Each frame: the selected object gets its
// update-selected event; touches are processed when the screen is touched, else the mouse buttons (left,
// right, middle); then the Return key submits to the selection and Escape cancels. A derived module reaches
// the per-pointer data through the protected lookups.

#include <map>
#include <memory>

#include "engine/ui/BaseInputModule.h"
#include "engine/ui/PointerInput.h"

namespace engine {

class StandaloneInputModule : public BaseInputModule {
    ENGINE_TYPE(StandaloneInputModule)
public:
    static constexpr float kDoubleClickTime = 0.3f; // seconds (unscaled) between presses that count as one series

    StandaloneInputModule() = default;
    // A copy starts without pointer state.
    StandaloneInputModule(const StandaloneInputModule& other) : BaseInputModule(other) {}

    void Process() override;
    bool IsModuleSupported() const override { return true; }
    void DeactivateModule() override;
    bool IsPointerOverGameObject(int pointerId) const override;

    // Whether a press that moved from `pressPos` to `currentPos` has moved far enough to begin a drag.
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);

    void OnDisable() override;

protected:
    // The kept data of a pointer, made when `create` is set and it is missing (then `created` is true);
    // null when missing and not made. The module owns it until the pointer is removed.
    PointerEventData* GetPointerData(int id, bool create, bool& created);
    void RemovePointerData(int id);
    // The data of the pointer as last processed; null when it has none.
    PointerEventData* GetLastPointerEventData(int id) const;
    // Brings the touch's data up to this frame (position, delta, top hit) and says whether it was pressed
    // (new or began) or released (ended or canceled) in this frame.
    PointerEventData& GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
    // Brings the left mouse data up to this frame; the right and middle data copy its position and hit.
    void UpdateMousePointerEventData();

    void ProcessTouchPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMousePress(PointerEventData& data, bool pressed, bool released);
    // Enter and exit for the pointer's current hit.
    void ProcessMove(PointerEventData& data);
    // Begin drag past the threshold, then drag on every moving frame.
    void ProcessDrag(PointerEventData& data);
    // Clears the selection when the press lands on something that would not select the same object.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
    // Exit to everything hovered, then forgets every pointer.
    void ClearSelection();

    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    bool SendUpdateEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();

private:
    void PressCommon(PointerEventData& data, GameObject* currentOverGo);
    void ReleaseCommon(PointerEventData& data, GameObject* currentOverGo);

    std::map<int, std::unique_ptr<PointerEventData>> m_PointerData;
};

} // namespace engine
