/*
 * The empty handlers still count as handlers, so an active and enabled trigger makes its object a
 * target for these events. ExecuteEvents::GetEventHandler stops at that object when it walks up
 * from a child, and an ancestor that could handle the press, click or drag is not reached.
 * Overriding one method in a derived class does not change this for the others.
 */
#pragma once
// A component that receives every event of the event system; derived components override what they need.
// Each handler does nothing here.

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

// The handler interfaces inherit IEventSystemHandler virtually, so the component holds a single
// marker base and a cast to it stays unambiguous.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
    ENGINE_TYPE(EventTrigger)
public:
    void OnPointerEnter(PointerEventData&) override {}
    void OnPointerExit(PointerEventData&) override {}
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
    void OnDrop(PointerEventData&) override {}
    void OnSelect(BaseEventData&) override {}
    void OnDeselect(BaseEventData&) override {}
    void OnUpdateSelected(BaseEventData&) override {}
    void OnSubmit(BaseEventData&) override {}
    void OnCancel(BaseEventData&) override {}
};

} // namespace engine
