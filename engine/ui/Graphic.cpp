/*
 * Limits colours to valid channels and finds the canvas and rect transform a graphic belongs to.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Graphic, "engine.Graphic", engine::Behaviour)

namespace {
// std::clamp would pass NaN through, so it is tested first; 255 becomes 1 and -0.5 becomes 0.
float ClampChannel(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }
} // namespace

Color Graphic::ClampColor(Color value) {
    return {ClampChannel(value.r), ClampChannel(value.g), ClampChannel(value.b), ClampChannel(value.a)};
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>()) {
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::LoadSettings(const Settings& settings) {
    // Goes through a local and SetColor so that a loaded colour is clamped before it is stored.
    Color color = m_Color;
    settings.Get("m_Color", color);
    SetColor(color);
    settings.Get("m_RaycastTarget", m_RaycastTarget);
}

} // namespace engine
