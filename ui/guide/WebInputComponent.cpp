/*
 * Registers the component type by name; it adds no behaviour.
 */
#include "ui/guide/WebInputComponent.h"

ENGINE_REGISTER_TYPE(::WebInputComponent, "WebInputComponent", engine::Behaviour)
