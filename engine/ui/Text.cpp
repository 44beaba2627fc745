/*
 * Registers the text graphic and loads its settings after those of the base graphic.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Text, "engine.Text", engine::Graphic)

void Text::LoadSettings(const Settings& settings) {
    Graphic::LoadSettings(settings);
    settings.Get("m_Text", m_Text);
    settings.Get("m_Font", m_Font);
    // Read into a local and passed through the setter, so a size of -5 is stored as 0.
    int size = m_FontSize;
    settings.Get("m_FontSize", size);
    SetFontSize(size);
    settings.Get("m_FontStyle", m_FontStyle);
    settings.Get("m_Alignment", m_Alignment);
    settings.Get("m_RichText", m_RichText);
    settings.Get("m_LineSpacing", m_LineSpacing);
}

} // namespace engine
