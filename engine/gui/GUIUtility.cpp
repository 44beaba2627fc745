/*
 * Keeps one clipboard text for the process behind a mutex and lets TextEditor copy from it and
 * paste into its own text. Both accessors go through TheClipboard, so they share the same lock and
 * string.
 */
#include "engine/gui/GUIUtility.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

struct Clipboard {
    std::mutex mutex;
    std::string text;
};

Clipboard& TheClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

} // namespace

std::string GUIUtility::systemCopyBuffer() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    // The returned copy is made before the lock is released.
    return clipboard.text;
}

void GUIUtility::SetSystemCopyBuffer(std::string text) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    clipboard.text = std::move(text);
}

void TextEditor::SelectAll() {
    m_selectBegin = 0;
    m_selectEnd = text.size();
}

void TextEditor::Copy() {
    // text is public and may have shrunk since the selection was set, so both offsets are clamped
    // to its size.
    const size_t begin = std::min(m_selectBegin, text.size());
    const size_t end = std::min(m_selectEnd, text.size());
    if (begin >= end) return;
    GUIUtility::SetSystemCopyBuffer(text.substr(begin, end - begin));
}

bool TextEditor::Paste() {
    std::string pasted = GUIUtility::systemCopyBuffer();
    if (pasted.empty()) return false;
    const size_t begin = std::min(m_selectBegin, text.size());
    const size_t end = std::min(std::max(m_selectEnd, begin), text.size());
    text.replace(begin, end - begin, pasted);
    // The selection collapses behind the insertion: 3 bytes pasted at 2 leave both offsets at 5.
    m_selectBegin = m_selectEnd = begin + pasted.size();
    return true;
}

} // namespace engine
