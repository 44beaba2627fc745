/*
 * Registers the event handler interfaces and the raycast filter with the type system under string
 * names, repeating the inheritance declared in the header.
 */
#include "engine/ui/EventInterfaces.h"

namespace engine {

// The third argument is the class base, void for an interface that has none, and the base
// interfaces follow it. A new handler interface takes the same form, with IEventSystemHandler
// after the void. ICanvasRaycastFilter does not derive from that marker, so its entry has only a
// type and a name.
ENGINE_REGISTER_TYPE(engine::IEventSystemHandler, "engine.IEventSystemHandler")
ENGINE_REGISTER_TYPE(engine::IPointerEnterHandler, "engine.IPointerEnterHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IPointerExitHandler, "engine.IPointerExitHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IPointerDownHandler, "engine.IPointerDownHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IPointerUpHandler, "engine.IPointerUpHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IPointerClickHandler, "engine.IPointerClickHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IInitializePotentialDragHandler, "engine.IInitializePotentialDragHandler", void,
                     engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IBeginDragHandler, "engine.IBeginDragHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IDragHandler, "engine.IDragHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IEndDragHandler, "engine.IEndDragHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IDropHandler, "engine.IDropHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::ISelectHandler, "engine.ISelectHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IDeselectHandler, "engine.IDeselectHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::IUpdateSelectedHandler, "engine.IUpdateSelectedHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::ISubmitHandler, "engine.ISubmitHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::ICancelHandler, "engine.ICancelHandler", void, engine::IEventSystemHandler)
ENGINE_REGISTER_TYPE(engine::ICanvasRaycastFilter, "engine.ICanvasRaycastFilter")

} // namespace engine
