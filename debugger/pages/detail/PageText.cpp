/*
 * Implements the pages' shared helpers: rectangle text, fatal reports that do not stop the caller,
 * a reading-order text comparison, and a box whose constructor and destructor keep the layout's
 * begin and end calls paired.
 */
#include "debugger/pages/detail/PageText.h"

#include <algorithm>

#include "engine/app/Player.h"
#include "engine/gui/GUISkin.h"
#include "framework/log/Log.h"

namespace VovavAzurav::pages_detail {

namespace {

// Folds ASCII letters; other bytes pass unchanged.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

} // namespace

std::string RectText(const engine::Rect& rect) {
    return Utility::Text::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", rect.x, rect.y, rect.width,
                                 rect.height);
}

void ReportFatal(std::string_view message) {
    engine::Player::SafeCall([message] { Log::Fatal(message); });
}

int CompareText(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        if (Fold(a[i]) != Fold(b[i]))
            return static_cast<unsigned char>(Fold(a[i])) < static_cast<unsigned char>(Fold(b[i])) ? -1 : 1;
    }
    // Length decides before case does: "ab" comes before "ABC", while "apple" comes before "Apple"
    // through the loop below.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return IsUpper(a[i]) ? 1 : -1; // same letter: lower case first
    }
    return 0;
}

TitledBox::TitledBox(std::string_view title) {
    engine::GUILayout::Label(title);
    engine::GUILayout::BeginVertical(engine::GUIStyles::Box);
}

TitledBox::~TitledBox() { engine::GUILayout::EndVertical(); }

} // namespace VovavAzurav::pages_detail
