#pragma once
// The system clipboard as the GUI sees it. This engine keeps it in the process: text set here is what
// the GUI's text widgets paste and what later reads return.

#include <string>

namespace engine {

class GUIUtility {
public:
    // The clipboard's text; empty when nothing was copied.
    static std::string systemCopyBuffer();
    static void SetSystemCopyBuffer(std::string text);
};

// A text-editing state; the only part in use is copying its selection to the clipboard.
class TextEditor {
public:
    std::string text; // the edited text

    // Selects the whole text.
    void SelectAll();
    // Puts the selected part of the text on the clipboard; nothing when the selection is empty.
    void Copy();
    // Replaces the selection with the clipboard's text; false when the clipboard is empty.
    bool Paste();

private:
    size_t m_selectBegin = 0, m_selectEnd = 0; // byte offsets into text, begin <= end
};

} // namespace engine
