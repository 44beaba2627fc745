#pragma once
// Value texts and drawing helpers shared by the debugger's information and memory pages.

#include <string>
#include <string_view>

#include "engine/gui/GUILayout.h"
#include "engine/math/Vector.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav::pages_detail {

// "True" or "False".
inline std::string YesNo(bool value) { return value ? "True" : "False"; }
// A number, enumeration name, vector or text in its default text form ({0}).
template <class T> std::string Text(const T& value) { return Utility::Text::Format("{0}", value); }
// Exactly two decimals.
inline std::string TwoDecimals(float value) { return Utility::Text::Format("{0:F2}", value); }
// "(x:0.00, y:0.00, width:0.00, height:0.00)".
std::string RectText(const engine::Rect& rect);

// Logs `message` through Log::Fatal and goes on: the fatal line reaches the console as an exception
// message, but one page's failed look-up must not end the overlay's start (the pages after it would never
// be registered).
void ReportFatal(std::string_view message);

// Orders texts as people read them: letters compared without case first, then lower case before upper
// case, then byte order. Negative, zero or positive.
int CompareText(std::string_view a, std::string_view b);

// A bold title label, then a framed vertical box that closes when the scope ends.
class TitledBox {
public:
    explicit TitledBox(std::string_view title);
    ~TitledBox();
    TitledBox(const TitledBox&) = delete;
    TitledBox& operator=(const TitledBox&) = delete;
};

// A horizontal group that closes when the scope ends.
class Row {
public:
    Row() { engine::GUILayout::BeginHorizontal(); }
    ~Row() { engine::GUILayout::EndHorizontal(); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
};

} // namespace VovavAzurav::pages_detail
