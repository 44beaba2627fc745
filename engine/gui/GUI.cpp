/*
 * Runs an immediate-mode GUI on Dear ImGui without presenting it, and keeps a record of each
 * frame's widgets to be read back afterwards. DrawWindow opens the ImGui frame on demand, pushes a
 * window entry, runs the caller's function and closes the window again. The hook on the GUI stage
 * then ends the frame and moves the records from current to last. Pointer input waits in the
 * shared GUIState and reaches ImGui when the next frame opens.
 */
#include "engine/gui/GUI.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/gui/GUIUtility.h"
#include "engine/gui/detail/GUIState.h"

// Sections: [state and frames] [rich text] [GUI] [record and input]

namespace engine {

namespace detail {

namespace {

constexpr float kDefaultDeltaSeconds = 1.0f / 60.0f; // ImGui needs a positive frame time
constexpr float kBoldOffset = 1.0f;                  // pixels: bold text is drawn twice, this far apart
constexpr size_t kRecoverMessageSize = 512;

const char* GetClipboard(void* userData) {
    // ImGui receives a bare pointer, so the text must outlive this call; it stays valid until the
    // next call on the same thread.
    static thread_local std::string text;
    (void)userData;
    text = GUIUtility::systemCopyBuffer();
    return text.c_str();
}

void SetClipboard(void* userData, const char* text) {
    (void)userData;
    GUIUtility::SetSystemCopyBuffer(text != nullptr ? text : "");
}

void LogRecovery(void* userData, const char* format, ...) {
    (void)userData;
    char message[kRecoverMessageSize];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters and the terminator.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    Debug::LogWarning(std::string("GUI: ") + message);
}

} // namespace

// ---- [state and frames] ----

GUIState& GUIState::Get() {
    static GUIState state;
    return state;
}

void GUIState::CreateContext() {
    IMGUI_CHECKVERSION();
    m_context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no layout file next to the program
    io.LogFilename = nullptr;
    io.GetClipboardTextFn = &GetClipboard;
    io.SetClipboardTextFn = &SetClipboard;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height); // builds the font atlas that text measuring uses
    // The context is created again after a Reset, but the hook must be added once. With a second
    // hook, FinishFrame would run twice in a frame, find nothing open the second time and empty
    // the record it had just published.
    static const bool hooked = [] {
        Player::AddStageHook(FrameStage::GUI, [] { GUIState::Get().FinishFrame(); });
        return true;
    }();
    (void)hooked;
}

// Opens at most one ImGui frame per engine frame; further calls in the same frame return early. A
// frame still open from an earlier count is finished before the new one starts.
void GUIState::EnsureFrame() {
    const int frame = Time::frameCount();
    if (m_context != nullptr && frame < m_openFrame) Reset(); // the Player was reset: start afresh
    if (m_context == nullptr) CreateContext();
    if (m_open && frame == m_openFrame) return;
    if (m_open) FinishFrame();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height())));
    const float delta = Time::unscaledDeltaTime();
    // A delta of 0, as on a stopped clock, would break ImGui's rule that time moves forward.
    io.DeltaTime = delta > 0 ? delta : kDefaultDeltaSeconds;
    // ImGui takes a position of -FLT_MAX as no mouse at all, so nothing is hovered.
    io.MousePos = mouseInside ? ImVec2(mouse.x, mouse.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = mouseDown;
    io.MouseWheel = wheel;
    // Scrolling is used up by the frame that takes it; otherwise it would repeat in each later
    // frame.
    wheel = 0;
    ImGui::NewFrame();
    m_open = true;
    m_openFrame = frame;
    current.clear();
    windows.clear();
    // The bottom entry stands for drawing outside any window. More than one entry therefore means
    // that a window is open, which Scale and FinishFrame rely on.
    windows.emplace_back();
    // Sizes noted during the previous frame become the ones to read in this one. A key that was
    // not noted again drops out.
    trailingWidths.swap(nextTrailingWidths);
    nextTrailingWidths.clear();
    trailingHeights.swap(nextTrailingHeights);
    nextTrailingHeights.clear();
}

void GUIState::FinishFrame() {
    // Nothing was drawn in this frame, so the record is emptied and does not go on showing older
    // widgets.
    if (!m_open) {
        last.clear();
        return;
    }
    ImGui::SetCurrentContext(m_context);
    while (windows.size() > 1) { // a window left open by an escaping error
        // Groups and scroll views lie inside the window, so they must be closed before its End.
        UnwindGroups(0);
        ImGui::End();
        windows.pop_back();
    }
    UnwindGroups(0);
    ImGui::ErrorCheckEndFrameRecover(&LogRecovery);
    ImGui::Render(); // builds the draw lists; nothing presents them
    m_open = false;
    last = std::move(current);
    // A moved-from vector has no promised content, so it is cleared explicitly.
    current.clear();
}

// Also forgets the skin, the matrix and the pointer input. The next EnsureFrame builds a new
// context.
void GUIState::Reset() {
    if (m_context != nullptr) ImGui::DestroyContext(m_context);
    m_context = nullptr;
    m_open = false;
    m_openFrame = -1;
    current.clear();
    last.clear();
    windows.clear();
    trailingWidths.clear();
    nextTrailingWidths.clear();
    trailingHeights.clear();
    nextTrailingHeights.clear();
    scrollAnswers.clear();
    dragHeld.clear();
    skin = nullptr;
    matrix = Matrix4x4::Identity();
    mouseInside = mouseDown = false;
    wheel = 0;
}

float GUIState::Scale() const {
    // An open window keeps the scale it was opened with, even if the matrix changes while its
    // content is drawn.
    if (windows.size() > 1) return windows.back().scale;
    const float scale = matrix(0, 0);
    return scale > 0 ? scale : 1.0f;
}

// Numbers repeated widgets so that equal texts do not share an ImGui id: two of kind "Button" with
// text "OK" become "Button:OK#0" and "Button:OK#1". The id stays the same between frames as long
// as equal widgets are drawn in the same order.
ImGuiID GUIState::UniqueId(std::string_view kind, std::string_view text) {
    std::string key(kind);
    key += ':';
    key += text;
    const int occurrence = Frame().occurrences[key]++;
    key += '#';
    key += std::to_string(occurrence);
    return ImGui::GetID(key.c_str());
}

void GUIState::PrepareItem() {
    auto& groups = Frame().groups;
    if (groups.empty()) return;
    GUIGroupFrame& group = groups.back();
    // ImGui puts each item on a new line by default. In a horizontal group every item after the
    // first is pulled back onto the line of the one before.
    if (group.horizontal && group.items > 0) ImGui::SameLine();
    ++group.items;
}

uint64_t GUIState::NextKey() {
    constexpr uint64_t kWindowShift = 32;
    GUIWindowFrame& frame = Frame();
    // The window id fills the high half and the running number the low half: window 2 at number 1
    // gives 0x200000001. The number is kept per window entry, so windows with different ids cannot
    // collide.
    return (static_cast<uint64_t>(static_cast<uint32_t>(frame.id)) << kWindowShift) |
           static_cast<uint32_t>(++frame.groupSequence);
}

size_t GUIState::Record(GUIDrawnWidget widget) {
    widget.windowId = Frame().id;
    current.push_back(std::move(widget));
    // An index is returned because a pointer would dangle once the vector grows. It holds until
    // the frame ends.
    return current.size() - 1;
}

// Closes the innermost groups first until `groups` of them remain. A scroll view is an ImGui child
// window with a scroll record of its own, so it needs EndChild and a second pop, where a plain
// group needs EndGroup.
void GUIState::UnwindGroups(size_t groups) {
    GUIWindowFrame& frame = Frame();
    while (frame.groups.size() > groups) {
        if (frame.groups.back().scrollView) {
            frame.groups.pop_back();
            frame.scrollRecords.pop_back();
            ImGui::EndChild();
            continue;
        }
        frame.groups.pop_back();
        ImGui::EndGroup();
    }
}

// ---- [rich text] ----

namespace {

// Lays out the runs line by line and passes each piece with its offset and size to `emit`.
// Measuring and drawing share this walk, so they agree. With a base font of 13 and a fontSize of
// 26, a size tag of 20 comes out as 40.
template <class F> ImVec2 WalkRichText(const std::vector<RichTextRun>& runs, float fontSize, F&& emit) {
    ImFont* font = ImGui::GetFont();
    float x = 0, y = 0, lineHeight = 0, width = 0;
    for (const RichTextRun& run : runs) {
        // A size tag is in GUI units: scaled as the base font is.
        const float size = run.size ? static_cast<float>(*run.size) * fontSize / font->FontSize : fontSize;
        std::string_view rest = run.text;
        while (true) {
            const size_t newline = rest.find('\n');
            // Without a newline, the count is npos and the piece is all that remains.
            const std::string_view piece = rest.substr(0, newline);
            const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, piece.data(), piece.data() + piece.size());
            emit(run, piece, ImVec2(x, y), size);
            x += extent.x;
            lineHeight = std::max(lineHeight, size);
            width = std::max(width, x);
            if (newline == std::string_view::npos) break;
            rest.remove_prefix(newline + 1);
            x = 0;
            y += lineHeight;
            // The new line starts with this run's height, so an empty line still takes up space.
            lineHeight = size;
        }
    }
    // The last line is at least fontSize high, and no runs at all still give one line. "a\nb" at
    // size 13 has y at 13 after the break and returns a height of 26.
    return ImVec2(width, runs.empty() ? fontSize : y + std::max(lineHeight, fontSize));
}

} // namespace

ImVec2 MeasureRichText(const std::vector<RichTextRun>& runs, float fontSize) {
    return WalkRichText(runs, fontSize, [](const RichTextRun&, std::string_view, ImVec2, float) {});
}

void DrawRichText(ImDrawList* drawList, ImVec2 position, const std::vector<RichTextRun>& runs, float fontSize,
                  ImU32 defaultColor) {
    ImFont* font = ImGui::GetFont();
    WalkRichText(runs, fontSize, [&](const RichTextRun& run, std::string_view piece, ImVec2 at, float size) {
        if (piece.empty()) return;
        const ImU32 color = run.color ? ToImColor(*run.color) : defaultColor;
        const ImVec2 p(position.x + at.x, position.y + at.y);
        drawList->AddText(font, size, p, color, piece.data(), piece.data() + piece.size());
        // The extra pixel of bold text is not part of the measured width.
        if (run.bold) {
            drawList->AddText(font, size, ImVec2(p.x + kBoldOffset, p.y), color, piece.data(),
                              piece.data() + piece.size());
        }
    });
}

ImU32 ToImColor(Color32 color) { return IM_COL32(color.r, color.g, color.b, color.a); }

namespace {

// The drag region takes the pointer only where no widget drawn in the window took it: it is pressed after
// the content. Movement counts from the frame after the press, so the pointer's jump to the press does not.
void PressDragRegion(GUIState& state) {
    GUIWindowFrame& frame = state.Frame();
    // A reference into state that outlives the frame, so the assignment at the end is what the
    // next frame sees as the earlier press.
    bool& wasHeld = state.dragHeld[frame.id];
    if (!frame.hasDragRegion) {
        wasHeld = false;
        return;
    }
    const ImGuiID id = ImGui::GetID("##GUIDragRegion");
    bool hovered = false, held = false;
    // ItemAdd refuses a region that is clipped away; held then stays false and the drag ends.
    if (ImGui::ItemAdd(frame.dragRegion, id)) ImGui::ButtonBehavior(frame.dragRegion, id, &hovered, &held);
    if (held && wasHeld) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        frame.drag = frame.drag + Vector2(delta.x, delta.y);
    }
    wasHeld = held;
    // The record was made in DragWindow, before it was known whether the region is held.
    state.current[frame.dragRecord].on = held;
}

} // namespace

// A window of either kind; `layout` grows it to fit its content.
Rect DrawWindow(int id, Rect rect, const GUI::WindowFunction& func, std::string_view title, bool layout,
                ImVec2 minSize) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    // The matrix is read after EnsureFrame, which may have reset it. Only its x scale and its
    // translation count: with scale 2 and offset (5, 5), a rect at (10, 20) of 100 by 50 lands at
    // (25, 45) with 200 by 100 pixels.
    const float scale = state.matrix(0, 0) > 0 ? state.matrix(0, 0) : 1.0f;
    const ImVec2 offset(state.matrix(0, 3), state.matrix(1, 3));
    const ImVec2 position(rect.x * scale + offset.x, rect.y * scale + offset.y);
    const ImVec2 size(std::max(rect.width, minSize.x) * scale, std::max(rect.height, minSize.y) * scale);

    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    // The position is imposed in every frame, so a dragged window moves only if the caller passes
    // the returned rect back in.
    ImGui::SetNextWindowPos(position, ImGuiCond_Always);
    if (layout) {
        flags |= ImGuiWindowFlags_AlwaysAutoResize;
        ImGui::SetNextWindowSizeConstraints(size, ImVec2(FLT_MAX, FLT_MAX));
    } else {
        ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    }
    // Counted because the skin decides how many colours are pushed, and close must pop exactly as
    // many.
    int styleVars = 0, styleColors = 0;
    auto var = [&](ImGuiStyleVar which, ImVec2 value) {
        ImGui::PushStyleVar(which, value);
        ++styleVars;
    };
    auto scalar = [&](ImGuiStyleVar which, float value) {
        ImGui::PushStyleVar(which, value);
        ++styleVars;
    };
    var(ImGuiStyleVar_WindowPadding, ImVec2(GUIMetrics::WindowPadding * scale, GUIMetrics::WindowPadding * scale));
    var(ImGuiStyleVar_FramePadding, ImVec2(GUIMetrics::FramePaddingX * scale, GUIMetrics::FramePaddingY * scale));
    var(ImGuiStyleVar_ItemSpacing, ImVec2(GUIMetrics::ItemSpacingX * scale, GUIMetrics::ItemSpacingY * scale));
    var(ImGuiStyleVar_ItemInnerSpacing, ImVec2(GUIMetrics::InnerSpacing * scale, GUIMetrics::InnerSpacing * scale));
    // ImGui's own minimum would enlarge very small windows.
    var(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    scalar(ImGuiStyleVar_ScrollbarSize, GUIMetrics::ScrollbarSize * scale);
    scalar(ImGuiStyleVar_GrabMinSize, GUIMetrics::GrabMinSize * scale);
    if (state.skin != nullptr && state.skin->windowColor) {
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImColor(*state.skin->windowColor));
        ++styleColors;
    }
    if (state.skin != nullptr && state.skin->textColor) {
        ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(*state.skin->textColor));
        ++styleColors;
    }
    if (state.skin != nullptr && state.skin->buttonColor) {
        ImGui::PushStyleColor(ImGuiCol_Button, ToImColor(*state.skin->buttonColor));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImColor(*state.skin->buttonColor));
        styleColors += 2;
    }

    // The name is built from the id alone, so a changing title does not make ImGui treat it as a
    // new window.
    const std::string name = "##GUIWindow" + std::to_string(id);
    // The result can be ignored, since ImGui wants an End for each Begin either way.
    ImGui::Begin(name.c_str(), nullptr, flags);
    ImGui::SetWindowFontScale(scale * state.FontScale());
    GUIWindowFrame frame;
    frame.id = id;
    frame.scale = scale;
    frame.offset = offset;
    // From here on Frame, Scale and Record refer to this window, so the record below carries its
    // id.
    state.windows.push_back(std::move(frame));

    const ImVec2 windowPos = ImGui::GetWindowPos(), windowSize = ImGui::GetWindowSize();
    GUIDrawnWidget record;
    record.type = GUIWidgetType::Window;
    record.text = std::string(title);
    // For a window that fits its content, ImGui's size stems from content measured in an earlier
    // frame.
    record.rect = Rect(windowPos.x, windowPos.y, windowSize.x, windowSize.y);
    const size_t windowRecord = state.Record(std::move(record));

    const std::vector<RichTextRun> runs = RichText::Parse(title);
    const float fontSize = ImGui::GetFontSize();
    const ImVec2 titleSize = MeasureRichText(runs, fontSize);
    const float titleHeight = GUIMetrics::TitleHeight * scale;
    // Centred by hand, as ImGui's title bar is off: a title 80 wide in a window of 200 starts 60
    // from the left. The draw list leaves the layout cursor where it was.
    DrawRichText(ImGui::GetWindowDrawList(),
                 ImVec2(windowPos.x + (windowSize.x - titleSize.x) / 2, windowPos.y + (titleHeight - titleSize.y) / 2),
                 runs, fontSize, ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), titleHeight));

    // Shared by the normal and the failing path. The drag region needs the window still current,
    // and the drag must be copied before pop_back destroys the entry that holds it.
    auto close = [&] {
        state.UnwindGroups(0);
        PressDragRegion(state);
        // What lies below each filling scroll view, so that next frame the view leaves room for it.
        const float contentBottom = ImGui::GetCurrentWindow()->DC.CursorMaxPos.y;
        for (const auto& [key, bottom] : state.Frame().fillViews) {
            // Content ending at 300 under a view ending at 260 leaves 40 for the next frame.
            state.nextTrailingHeights[key] = std::max(0.0f, contentBottom - bottom);
        }
        const Vector2 drag = state.Frame().drag;
        state.windows.pop_back();
        ImGui::End();
        ImGui::PopStyleVar(styleVars);
        ImGui::PopStyleColor(styleColors);
        return drag;
    };
    try {
        if (func) func(id);
    } catch (...) {
        // Closing before the rethrow keeps ImGui's window and style stacks balanced for whoever
        // catches the error.
        close();
        throw;
    }
    (void)windowRecord;
    const Vector2 drag = close();
    // The drag is in screen pixels and the rect in GUI units: at scale 2, a move of 10 pixels
    // shifts it by 5. The size comes back as given, even if the window grew.
    return Rect(rect.x + drag.x / scale, rect.y + drag.y / scale, rect.width, rect.height);
}

} // namespace detail

// ---- [GUI] ----

GUISkin* GUI::skin() { return detail::GUIState::Get().skin; }
// The pointer is kept without ownership, so the skin must live until it is replaced or the state
// is reset.
void GUI::SetSkin(GUISkin* value) { detail::GUIState::Get().skin = value; }
const Matrix4x4& GUI::matrix() { return detail::GUIState::Get().matrix; }
void GUI::SetMatrix(const Matrix4x4& value) { detail::GUIState::Get().matrix = value; }

Rect GUI::Window(int id, Rect rect, const WindowFunction& func, std::string_view title) {
    return detail::DrawWindow(id, rect, func, title, false, ImVec2(0, 0));
}

// Marks the part of the window that drags it, given in window coordinates and clipped to the
// window: a region of 10000 by 20 in a window of 200 by 100 becomes 200 by 20. The movement is
// worked out when the window closes. A second call in the same window replaces the region.
void GUI::DragWindow(Rect position) {
    detail::GUIState& state = detail::GUIState::Get();
    if (!state.InWindow()) return;
    const float scale = state.Scale();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 origin = window->Pos;
    const float left = std::max(0.0f, position.x * scale), top = std::max(0.0f, position.y * scale);
    const float right = std::min(window->Size.x, (position.x + position.width) * scale);
    const float bottom = std::min(window->Size.y, (position.y + position.height) * scale);
    // A region wholly outside the window is dropped and leaves an earlier one in force.
    if (right <= left || bottom <= top) return;
    detail::GUIWindowFrame& frame = state.Frame();
    frame.hasDragRegion = true;
    frame.dragRegion = ImRect(ImVec2(origin.x + left, origin.y + top), ImVec2(origin.x + right, origin.y + bottom));
    GUIDrawnWidget record;
    record.type = GUIWidgetType::DragRegion;
    record.rect =
        Rect(frame.dragRegion.Min.x, frame.dragRegion.Min.y, frame.dragRegion.GetWidth(), frame.dragRegion.GetHeight());
    frame.dragRecord = state.Record(std::move(record));
}

void GUI::ResetState() { detail::GUIState::Get().Reset(); }

// ---- [record and input] ----

const char* ToString(GUIWidgetType type) {
    switch (type) {
    case GUIWidgetType::Window:
        return "Window";
    case GUIWidgetType::DragRegion:
        return "DragRegion";
    case GUIWidgetType::Label:
        return "Label";
    case GUIWidgetType::Button:
        return "Button";
    case GUIWidgetType::RepeatButton:
        return "RepeatButton";
    case GUIWidgetType::Toggle:
        return "Toggle";
    case GUIWidgetType::Toolbar:
        return "Toolbar";
    case GUIWidgetType::SelectionGrid:
        return "SelectionGrid";
    case GUIWidgetType::Slider:
        return "Slider";
    case GUIWidgetType::ScrollView:
        return "ScrollView";
    case GUIWidgetType::Box:
        return "Box";
    case GUIWidgetType::Space:
        return "Space";
    }
    // Reached by a value that matches none of the cases.
    return "Unknown";
}

const std::vector<GUIDrawnWidget>& GUIRecord::LastFrame() { return detail::GUIState::Get().last; }

// Returns the first match in drawing order, with the text compared exactly, or null. The pointer
// leads into the last frame's list and must not be kept beyond the end of the next frame.
const GUIDrawnWidget* GUIRecord::Find(GUIWidgetType type, std::string_view text) {
    for (const GUIDrawnWidget& widget : LastFrame()) {
        if (widget.type == type && widget.text == text) return &widget;
    }
    return nullptr;
}

// The pointers have the same short life as the one from Find; no match gives an empty list.
std::vector<const GUIDrawnWidget*> GUIRecord::FindAll(GUIWidgetType type) {
    std::vector<const GUIDrawnWidget*> result;
    for (const GUIDrawnWidget& widget : LastFrame()) {
        if (widget.type == type) result.push_back(&widget);
    }
    return result;
}

void GUIInput::SetMousePosition(Vector2 screenPixels) {
    detail::GUIState& state = detail::GUIState::Get();
    state.mouse = screenPixels;
    state.mouseInside = true;
}
// The position itself is kept, so mousePosition still returns it.
void GUIInput::ClearMousePosition() { detail::GUIState::Get().mouseInside = false; }
// The state is sampled when a frame opens, so a press and release set between two frames goes
// unnoticed.
void GUIInput::SetMouseButton(bool down) { detail::GUIState::Get().mouseDown = down; }
// Calls add up until a frame opens: two of 1.5 scroll by 3.
void GUIInput::AddScroll(float lines) { detail::GUIState::Get().wheel += lines; }
Vector2 GUIInput::mousePosition() { return detail::GUIState::Get().mouse; }
bool GUIInput::mouseButton() { return detail::GUIState::Get().mouseDown; }

} // namespace engine
