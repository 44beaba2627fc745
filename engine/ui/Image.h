#pragma once
// A graphic that shows a sprite, named for now (sprites as assets come with the asset bundles).

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_TYPE(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // The sprite's name; empty shows the plain colour.
    const std::string& sprite() const { return m_Sprite; }
    void SetSprite(std::string value) { m_Sprite = std::move(value); }
    Type type() const { return m_Type; }
    void SetType(Type value) { m_Type = value; }
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod value) { m_FillMethod = value; }
    // Shown part of a Filled image, 0..1; clamped (NaN counts as 0).
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float value);
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool value) { m_PreserveAspect = value; }

    // The graphic's fields, then "m_Sprite", "m_Type", "m_FillMethod", "m_FillAmount", "m_PreserveAspect".
    void LoadSettings(const Settings& settings) override;

private:
    std::string m_Sprite;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1;
    bool m_PreserveAspect = false;
};

} // namespace engine
