#pragma once
// Marks an image whose layout CopyRectTransform makes the same as that of the first marked image showing the
// same sprite.

#include "engine/core/Behaviour.h"

class CopyRectTransformItem : public engine::Behaviour {
    ENGINE_TYPE(CopyRectTransformItem)
};
