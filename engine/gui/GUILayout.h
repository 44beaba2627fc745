#pragma once
// Widgets placed one after another: top to bottom, or left to right inside a horizontal group. Texts are
// rich text (engine/gui/RichText.h). Sizes are GUI units; options override a widget's own size. Each
// widget answers for the press that the pointer made on it (engine/gui/GUI.h for the frame rules).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/GUI.h"

namespace engine {

// One size rule for a layout widget.
struct GUILayoutOption {
    enum class Type { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
    Type type;
    float value; // GUI units; for Expand*: 1 expands, 0 does not
};
using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

class GUILayout {
public:
    static GUILayoutOption Width(float width);
    static GUILayoutOption Height(float height);
    static GUILayoutOption MinWidth(float width);
    static GUILayoutOption MaxWidth(float width);
    static GUILayoutOption MinHeight(float height);
    static GUILayoutOption MaxHeight(float height);
    static GUILayoutOption ExpandWidth(bool expand);
    static GUILayoutOption ExpandHeight(bool expand);

    // A window at rect's position, at least rect's size and grown to fit its content. Returns the rect for
    // next frame: moved by any drag this frame, with the size that was asked for. In the first frame in which
    // it appears it is measured, not shown: the pointer reaches it from the next frame on.
    static Rect Window(int id, Rect rect, const GUI::WindowFunction& func, std::string_view title,
                       GUILayoutOptions options = {});

    static void Label(std::string_view text, GUILayoutOptions options = {});
    // True in the frame in which a press on it is released over it. Style GUIStyles::Label draws it as text.
    static bool Button(std::string_view text, GUILayoutOptions options = {});
    static bool Button(std::string_view text, std::string_view style, GUILayoutOptions options = {});
    // True in every frame in which it is held down.
    static bool RepeatButton(std::string_view text, GUILayoutOptions options = {});
    // The value after this frame: flipped when it was pressed.
    static bool Toggle(bool value, std::string_view text, GUILayoutOptions options = {});
    // One row of mutually exclusive buttons: the index pressed this frame, else `selected`. It fills the
    // width it has (within the options).
    static int Toolbar(int selected, const std::vector<std::string>& texts, GUILayoutOptions options = {});
    // `texts` in rows of `xCount` buttons (at least 1): the index pressed this frame, else `selected`.
    static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                             GUILayoutOptions options = {});
    // The value after this frame, between `leftValue` and `rightValue` when the pointer moved it.
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions options = {});

    // A scrolled region filling the width it has (and the height left, unless the options say otherwise),
    // scrolled to `scrollPosition` (GUI units; values past the end stop at the end). Returns the position
    // it shows, after any wheel movement. Close it with EndScrollView.
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
    static void EndScrollView();

    static void BeginHorizontal(GUILayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options = {});
    // Style GUIStyles::Box frames the group.
    static void BeginVertical(std::string_view style, GUILayoutOptions options = {});
    static void EndVertical();

    // Empty space along the group's direction, in GUI units.
    static void Space(float pixels);
    // In a horizontal group: space that pushes what follows to the group's right edge.
    static void FlexibleSpace();
};

} // namespace engine
