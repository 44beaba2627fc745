/*
 * Registers EventTrigger with Behaviour as its base and the handler interfaces it implements.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

// This interface list mirrors the base list of the class in the header; keep the two in step when
// adding an event.
ENGINE_REGISTER_TYPE(engine::EventTrigger, "engine.EventTrigger", engine::Behaviour, engine::IPointerEnterHandler,
                     engine::IPointerExitHandler, engine::IPointerDownHandler, engine::IPointerUpHandler,
                     engine::IPointerClickHandler, engine::IInitializePotentialDragHandler, engine::IBeginDragHandler,
                     engine::IDragHandler, engine::IEndDragHandler, engine::IDropHandler, engine::ISelectHandler,
                     engine::IDeselectHandler, engine::IUpdateSelectedHandler, engine::ISubmitHandler,
                     engine::ICancelHandler)

} // namespace engine
