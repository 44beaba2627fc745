#pragma once
// A graphic that shows a whole texture, named for now, through a UV rectangle.

#include <string>

#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
    ENGINE_TYPE(RawImage)
public:
    static constexpr Rect kFullUvRect{0, 0, 1, 1};

    // The texture's name; empty shows the plain colour.
    const std::string& texture() const { return m_Texture; }
    void SetTexture(std::string value) { m_Texture = std::move(value); }
    // Part of the texture shown, in texture fractions.
    Rect uvRect() const { return m_UVRect; }
    void SetUvRect(Rect value) { m_UVRect = value; }

    // The graphic's fields, then "m_Texture".
    void LoadSettings(const Settings& settings) override;

private:
    std::string m_Texture;
    Rect m_UVRect = kFullUvRect;
};

} // namespace engine
