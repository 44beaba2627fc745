#pragma once
// A scene component without behaviour, kept for the scenes that carry it.

#include "engine/core/Behaviour.h"

class WebInputComponent : public engine::Behaviour {
    ENGINE_TYPE(WebInputComponent)
};
