/*
 * Wraps a derived page's drawing in a scroll view and offers static helpers for rows and byte
 * sizes. OnDraw is final, so a page supplies only the content.
 */
#include "debugger/ScrollableDebuggerWindowBase.h"

#include <array>

#include "debugger/DebuggerModule.h"
#include "engine/gui/GUILayout.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

namespace {

constexpr int64_t kKilo = 1024;
constexpr std::array<const char*, 6> kUnitFormats = {"{0:F2} KB", "{0:F2} MB", "{0:F2} GB",
                                                     "{0:F2} TB", "{0:F2} PB", "{0:F2} EB"};

} // namespace

void ScrollableDebuggerWindowBase::OnDraw() {
    m_ScrollPosition = engine::GUILayout::BeginScrollView(m_ScrollPosition);
    // The destructor ends the scroll view even when the page's drawing throws, which keeps begin
    // and end paired.
    struct Close {
        ~Close() { engine::GUILayout::EndScrollView(); }
    } close;
    OnDrawScrollableWindow();
}

void ScrollableDebuggerWindowBase::DrawItem(std::string_view title, std::string_view content) {
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(title, {engine::GUILayout::Width(TitleWidth)});
    if (engine::GUILayout::Button(content, engine::GUIStyles::Label)) DebuggerModule::CopyToClipboard(content);
    engine::GUILayout::EndHorizontal();
}

std::string ScrollableDebuggerWindowBase::GetByteLengthString(int64_t byteLength) {
    // A negative count also takes this branch.
    if (byteLength < kKilo) return Utility::Text::Format("{0} Bytes", byteLength);
    // Each unit covers counts below the next power of 1024; the last one everything above.
    int64_t unit = kKilo;
    size_t index = 0;
    // The index test comes first, so unit stops at 1024^6 and the product never overflows. 1536
    // gives 1.50 KB and 1048576 gives 1.00 MB.
    while (index + 1 < kUnitFormats.size() && byteLength >= unit * kKilo) {
        unit *= kKilo;
        ++index;
    }
    return Utility::Text::Format(kUnitFormats[index], static_cast<float>(byteLength) / static_cast<float>(unit));
}

} // namespace VovavAzurav
