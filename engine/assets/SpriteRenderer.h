#pragma once
// A renderer that shows a sprite in the world, tinted by a colour.

#include "engine/assets/Renderer.h"
#include "engine/assets/Sprite.h"
#include "engine/math/Vector.h"

namespace engine {

class SpriteRenderer final : public Renderer {
    ENGINE_TYPE(SpriteRenderer)
public:
    // The sprite shown (borrowed; kept by Ref); null shows nothing.
    Sprite* sprite() const { return m_Sprite.Get(); }
    void SetSprite(Sprite* value) { m_Sprite = value; }
    Color color() const { return m_Color; }
    void SetColor(Color value) { m_Color = value; }

    // "m_Color".
    void LoadSettings(const Settings& settings) override;

private:
    Ref<Sprite> m_Sprite;
    Color m_Color = Color::White();
};

} // namespace engine
