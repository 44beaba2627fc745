/*
 * Registers the layout interfaces with the type system, listing ILayoutController as the base
 * interface of the group and self controller types.
 */
#include "engine/ui/ILayoutElement.h"

ENGINE_REGISTER_TYPE(engine::ILayoutElement, "engine.ILayoutElement")
ENGINE_REGISTER_TYPE(engine::ILayoutController, "engine.ILayoutController")
ENGINE_REGISTER_TYPE(engine::ILayoutGroup, "engine.ILayoutGroup", void, engine::ILayoutController)
ENGINE_REGISTER_TYPE(engine::ILayoutSelfController, "engine.ILayoutSelfController", void, engine::ILayoutController)
ENGINE_REGISTER_TYPE(engine::ILayoutIgnorer, "engine.ILayoutIgnorer")
