/*
 * Only registers the type; the class adds no state or logic.
 */
#include "ui/layout/CopyRectTransformItem.h"

ENGINE_REGISTER_TYPE(CopyRectTransformItem, "CopyRectTransformItem", engine::Behaviour)
