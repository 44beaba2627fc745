#pragma once
// What the immediate-mode GUI drew, and the pointer it reads. Without a renderer the GUI still builds
// every frame; the record of the last finished frame lets tools and tests see each widget with its text
// and where it lies on the screen, and GUIInput feeds the pointer that presses them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class GUIWidgetType {
    Window,
    DragRegion,
    Label,
    Button,
    RepeatButton,
    Toggle,
    Toolbar,
    SelectionGrid,
    Slider,
    ScrollView,
    Box,
    Space
};
const char* ToString(GUIWidgetType type);

// One widget as drawn.
struct GUIDrawnWidget {
    GUIWidgetType type = GUIWidgetType::Label;
    int windowId = -1;                // id of the window it was drawn in; -1 outside every window
    std::string text;                 // its text as given, rich-text tags kept (a window: its title)
    std::string style;                // the style name it was drawn with; empty for its own style
    Rect rect;                        // on the screen, in pixels: where a pointer hits it
    bool on = false;                  // a toggle: the value drawn; a repeat button: held this frame
    int selected = -1;                // a toolbar or selection grid: the selection drawn
    float value = 0;                  // a slider: the value drawn
    float minValue = 0, maxValue = 0; // a slider: its range as given
    Vector2 scroll;                   // a scroll view: the position drawn, in GUI units
    std::vector<std::string> texts;   // a toolbar or selection grid: the cell texts
    std::vector<Rect> cells;          // a toolbar or selection grid: each cell on the screen, in pixels

    Vector2 Center() const { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }
};

class GUIRecord {
public:
    // The widgets of the last finished GUI frame, in drawing order; empty when nothing was drawn then.
    static const std::vector<GUIDrawnWidget>& LastFrame();
    // The first widget of that frame of this type whose text is exactly `text`; null when none.
    static const GUIDrawnWidget* Find(GUIWidgetType type, std::string_view text);
    // Every widget of that frame of this type, in drawing order.
    static std::vector<const GUIDrawnWidget*> FindAll(GUIWidgetType type);
};

// The pointer as the GUI reads it at the start of each of its frames (screen pixels, origin top left).
class GUIInput {
public:
    static void SetMousePosition(Vector2 screenPixels);
    // The pointer leaves the screen: nothing is hovered.
    static void ClearMousePosition();
    static void SetMouseButton(bool down); // the primary button
    // Wheel movement for the next GUI frame, in lines (positive scrolls up).
    static void AddScroll(float lines);
    static Vector2 mousePosition();
    static bool mouseButton();
};

} // namespace engine
