#pragma once
// Something a canvas draws: a colour and whether pointer rays hit it. Headless: no mesh is built.

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
    ENGINE_TYPE(Graphic)
public:
    // Each channel clamped to 0..1 (NaN counts as 0): a channel written as 255 is full intensity.
    static Color ClampColor(Color value);

    Color color() const { return m_Color; }
    // Stores the colour clamped per channel.
    void SetColor(Color value) { m_Color = ClampColor(value); }
    // Whether pointer rays stop at this graphic.
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool value) { m_RaycastTarget = value; }
    // A culled graphic is neither drawn nor hit by pointer rays.
    bool cull() const { return m_Cull; }
    void SetCull(bool value) { m_Cull = value; }

    // The nearest enabled canvas on this object or its ancestors; null when there is none.
    Canvas* canvas() const;
    // This object's rect transform; null when the object has a plain transform.
    RectTransform* rectTransform() const;

    // "m_Color" (clamped), "m_RaycastTarget".
    void LoadSettings(const Settings& settings) override;

private:
    Color m_Color = Color::White();
    bool m_RaycastTarget = true;
    bool m_Cull = false;
};

} // namespace engine
