#pragma once
// Internal to engine/gui: the state that the GUI keeps between calls (the Dear ImGui context, the stack
// of open windows and groups, the record, the pointer) and the rich-text drawing shared by the widgets.

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gui/GUI.h"
#include "engine/gui/GUIRecord.h"
#include "engine/gui/RichText.h"

namespace engine::detail {

// Spacing of the built-in look, in GUI units (scaled by the matrix like everything else).
struct GUIMetrics {
    static constexpr float WindowPadding = 6;
    static constexpr float FramePaddingX = 4;
    static constexpr float FramePaddingY = 3;
    static constexpr float ItemSpacingX = 4;
    static constexpr float ItemSpacingY = 4;
    static constexpr float InnerSpacing = 4;
    static constexpr float ScrollbarSize = 14;
    static constexpr float GrabMinSize = 10;
    static constexpr float TitleHeight = 20; // a window's content starts below its title
    static constexpr float DefaultSliderWidth = 160;
    static constexpr float MinFillHeight = 40; // a scroll view that fills the height keeps at least this
};

struct GUIGroupFrame {
    bool horizontal = false;
    int items = 0;    // items placed in it so far
    uint64_t key = 0; // the group across frames (widths measured for flexible space)
    bool hasFlexible = false;
    float flexibleEnd = 0;       // screen x at which what follows the flexible space starts
    size_t boxRecord = SIZE_MAX; // its Box entry in the record, for a framed group
    bool scrollView = false;     // the content group of a scroll view (closed with its child window)
    bool scrollToEnd = false;    // a scroll view asked to go past its end
};

struct GUIWindowFrame {
    int id = -1;
    float scale = 1;     // GUI units to pixels
    ImVec2 offset{0, 0}; // the matrix translation, pixels
    Vector2 drag;        // pointer movement while the drag region was held this frame, pixels
    std::vector<GUIGroupFrame> groups;
    std::vector<size_t> scrollRecords;                 // ScrollView entries of the open scroll views
    std::vector<std::pair<uint64_t, float>> fillViews; // scroll views that fill the height: key, bottom (pixels)
    bool hasDragRegion = false;                        // DragWindow was called: the region is pressed after the content
    ImRect dragRegion;                                 // screen pixels
    size_t dragRecord = SIZE_MAX;
    std::unordered_map<std::string, int> occurrences; // widget keys seen, so that ids stay unique
    int groupSequence = 0;
};

class GUIState {
public:
    static GUIState& Get();

    // Starts the GUI frame of the current engine frame when it has not started.
    void EnsureFrame();
    // Ends the open GUI frame (the GUI stage hook); its record becomes the last frame's.
    void FinishFrame();
    void Reset();

    GUIWindowFrame& Frame() { return windows.back(); }
    bool InWindow() const { return windows.size() > 1; }
    float Scale() const;
    float FontScale() const { return skin != nullptr ? skin->fontScale : 1.0f; }
    // An id for a widget keyed by its kind and text, unique within the current window this frame.
    ImGuiID UniqueId(std::string_view kind, std::string_view text);
    // Puts the next item beside the previous one inside a horizontal group.
    void PrepareItem();
    size_t Record(GUIDrawnWidget widget);
    // Closes the groups and scroll views left open in the current window, down to `groups` groups.
    void UnwindGroups(size_t groups);
    // A key for the next group or scroll view of the current window, the same each frame it is drawn.
    uint64_t NextKey();

    GUISkin* skin = nullptr;
    Matrix4x4 matrix;
    std::vector<GUIDrawnWidget> current, last;
    std::vector<GUIWindowFrame> windows;                                      // [0] stands for "outside every window"
    std::unordered_map<uint64_t, float> trailingWidths, nextTrailingWidths;   // pixels after a flexible space
    std::unordered_map<uint64_t, float> trailingHeights, nextTrailingHeights; // pixels below a filling view
    std::unordered_map<ImGuiID, Vector2> scrollAnswers; // what each scroll view answered last, GUI units
    std::unordered_map<int, bool> dragHeld;             // by window id: its drag region was held last frame
    Vector2 mouse;
    bool mouseInside = false;
    bool mouseDown = false;
    float wheel = 0;

private:
    void CreateContext();

    ImGuiContext* m_context = nullptr;
    bool m_open = false;
    int m_openFrame = -1;
};

// Rich-text runs drawn at a font size in pixels.
ImVec2 MeasureRichText(const std::vector<RichTextRun>& runs, float fontSize);
void DrawRichText(ImDrawList* drawList, ImVec2 position, const std::vector<RichTextRun>& runs, float fontSize,
                  ImU32 defaultColor);
ImU32 ToImColor(Color32 color);

// A window of either kind: `layout` grows it to fit its content; `minSize` in GUI units.
Rect DrawWindow(int id, Rect rect, const GUI::WindowFunction& func, std::string_view title, bool layout,
                ImVec2 minSize);

} // namespace engine::detail
