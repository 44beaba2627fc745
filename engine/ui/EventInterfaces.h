#pragma once
// The handler interfaces of the event system. A component that implements one receives that event when the
// event system sends it to the component's object (see ExecuteEvents); only active and enabled behaviours do.

#include "engine/core/Type.h"
#include "engine/math/Vector.h"

namespace engine {

class BaseEventData;
class PointerEventData;
class Camera;

// Marker base of every handler interface.
class IEventSystemHandler {
    ENGINE_INTERFACE(IEventSystemHandler)
public:
    virtual ~IEventSystemHandler() = default;
};

// The pointer came over the object (or a child of it).
class IPointerEnterHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IPointerEnterHandler)
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

// The pointer left the object and its children.
class IPointerExitHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IPointerExitHandler)
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

// A press on the object; implementing this makes the object the press target that gets up and click.
class IPointerDownHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IPointerDownHandler)
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// The release of a press that this object handled, wherever the pointer is.
class IPointerUpHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IPointerUpHandler)
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// A press and release on the same object.
class IPointerClickHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IPointerClickHandler)
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// A drag target was found at the press (before any movement).
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IInitializePotentialDragHandler)
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

// The pressed pointer moved past the drag threshold.
class IBeginDragHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IBeginDragHandler)
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

// Each frame the dragging pointer moved.
class IDragHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IDragHandler)
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

// The drag ended with the release.
class IEndDragHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IEndDragHandler)
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// A drag was released over this object.
class IDropHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IDropHandler)
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

// The object became the event system's selection.
class ISelectHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(ISelectHandler)
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};

// The object stopped being the selection.
class IDeselectHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IDeselectHandler)
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};

// Sent to the selected object once per frame while it stays selected.
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(IUpdateSelectedHandler)
public:
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};

// The submit key (Return) went down while the object was selected.
class ISubmitHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(ISubmitHandler)
public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};

// The cancel key (Escape) went down while the object was selected.
class ICancelHandler : public virtual IEventSystemHandler {
    ENGINE_INTERFACE(ICancelHandler)
public:
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

// A component on a graphic's object (or an ancestor's) that decides per point whether a ray may hit there.
class ICanvasRaycastFilter {
    ENGINE_INTERFACE(ICanvasRaycastFilter)
public:
    virtual ~ICanvasRaycastFilter() = default;
    // True when a ray at `screenPoint` (pixels) may hit; `eventCamera` is null for overlay canvases.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

} // namespace engine
