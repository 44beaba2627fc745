#pragma once
// A graphic that shows a sprite. The sprite is named (scene settings give the name) and, once a sprite asset
// is set, is that asset (engine/assets/Sprite.h); an optional material overrides the default one.

#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_TYPE(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // The sprite's name; empty shows the plain colour.
    const std::string& sprite() const { return m_Sprite; }
    // Shows the sprite named `value`; a sprite asset of another name is no longer shown.
    void SetSprite(std::string value);
    // The sprite asset shown (borrowed; kept by Ref); null when only a name (or nothing) is shown, or the
    // asset was destroyed.
    Sprite* spriteAsset() const { return m_SpriteAsset.Get(); }
    // Shows the asset (null: nothing); the sprite's name becomes the asset's name (empty for null).
    void SetSpriteAsset(Sprite* value);
    // Sizes the rect transform to the sprite asset's native size (Sprite::NativeSize), anchors collapsed to
    // the lower-left anchor; nothing without a sprite asset or a rect transform.
    void SetNativeSize();
    // The material drawn with (borrowed; kept by Ref); null for the default material.
    Material* material() const { return m_Material.Get(); }
    void SetMaterial(Material* value) { m_Material = value; }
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
    Ref<Sprite> m_SpriteAsset;
    Ref<Material> m_Material;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1;
    bool m_PreserveAspect = false;
};

} // namespace engine
