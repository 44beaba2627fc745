#pragma once
// A graphic that shows a text. Headless: the text is kept as set (rich-text tags included), nothing is laid
// out or drawn.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Where a text sits in its rect.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Text : public Graphic {
    ENGINE_TYPE(Text)
public:
    static constexpr int kDefaultFontSize = 14; // points
    static constexpr const char* kDefaultFont = "Arial";

    // UTF-8; may hold rich-text tags such as "<color=red>x</color>" when rich text is on.
    const std::string& text() const { return m_Text; }
    void SetText(std::string value) { m_Text = std::move(value); }
    const std::string& font() const { return m_Font; }
    void SetFont(std::string value) { m_Font = std::move(value); }
    // Points; values below 0 are stored as 0.
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int value) { m_FontSize = value < 0 ? 0 : value; }
    FontStyle fontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle value) { m_FontStyle = value; }
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor value) { m_Alignment = value; }
    bool supportRichText() const { return m_RichText; }
    void SetSupportRichText(bool value) { m_RichText = value; }
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }

    // The graphic's fields, then "m_Text", "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment",
    // "m_RichText", "m_LineSpacing".
    void LoadSettings(const Settings& settings) override;

private:
    std::string m_Text;
    std::string m_Font = kDefaultFont;
    int m_FontSize = kDefaultFontSize;
    FontStyle m_FontStyle = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_RichText = true;
    float m_LineSpacing = 1; // multiple of the font's line height
};

} // namespace engine
