/*
 * Turns widget calls into Dear ImGui items inside the current GUI frame. A typical widget readies
 * the frame through the shared GUIState, parses its rich text, resolves its size in pixels, claims
 * that room at the cursor, tests the pointer, draws, and leaves a GUIDrawnWidget record. Groups
 * and scroll views share one stack in the frame, so their Begin and End calls must nest. Flexible
 * spaces and views that fill the remaining height need the size of content that comes after them,
 * so they work from measurements kept under a key.
 */
#include "engine/gui/GUILayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "engine/gui/detail/GUIState.h"

// Sections: [sizes] [widgets] [grids] [scroll views and groups] [options and windows]

namespace engine {

namespace {

using detail::GUIGroupFrame;
using detail::GUIMetrics;
using detail::GUIState;

constexpr float kScrollEpsilon = 0.5f; // pixels: a requested scroll position this close is the current one

// ---- [sizes] ----

// A widget's size in pixels: its natural size, then the options (GUI units).
ImVec2 ResolveSize(ImVec2 natural, GUILayoutOptions options, bool expandWidth, bool expandHeight) {
    // Options are in GUI units while ImGui measures in pixels, so each value is scaled as it is
    // read. The options apply in order: when one type is given twice, the last one counts.
    const float scale = GUIState::Get().Scale();
    std::optional<float> width, height;
    float minWidth = 0, maxWidth = FLT_MAX, minHeight = 0, maxHeight = FLT_MAX;
    for (const GUILayoutOption& option : options) {
        const float pixels = option.value * scale;
        switch (option.type) {
        case GUILayoutOption::Type::Width:
            width = pixels;
            break;
        case GUILayoutOption::Type::Height:
            height = pixels;
            break;
        case GUILayoutOption::Type::MinWidth:
            minWidth = pixels;
            break;
        case GUILayoutOption::Type::MaxWidth:
            maxWidth = pixels;
            break;
        case GUILayoutOption::Type::MinHeight:
            minHeight = pixels;
            break;
        case GUILayoutOption::Type::MaxHeight:
            maxHeight = pixels;
            break;
        case GUILayoutOption::Type::ExpandWidth:
            expandWidth = option.value != 0;
            break;
        case GUILayoutOption::Type::ExpandHeight:
            expandHeight = option.value != 0;
            break;
        }
    }
    // Expanding can only grow a widget: a natural width of 120 becomes 300 when 300 pixels are
    // free, but stays 120 when only 80 are. A fixed Width or Height overrides expanding, whatever
    // order the two are given in.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    float w = width.value_or(expandWidth ? std::max(natural.x, avail.x) : natural.x);
    float h = height.value_or(expandHeight ? std::max(natural.y, avail.y) : natural.y);
    // The limits bind fixed sizes too. At scale 1, Width(200) with MaxWidth(150) gives 150, and
    // adding MinWidth(180) raises it to 180.
    w = std::max(std::min(w, maxWidth), minWidth); // a minimum wins over a maximum
    h = std::max(std::min(h, maxHeight), minHeight);
    return ImVec2(w, h);
}

// Claims room for a widget and returns its box. ItemSize moves the cursor on, so the position has
// to be read before it. The baseline is the distance from the top of the box to its text, which
// ImGui uses to line up texts on a shared line; a negative value opts out.
ImRect PlaceItem(ImVec2 size, float baseline) {
    const ImVec2 position = ImGui::GetCursorScreenPos();
    const ImRect bb(position, ImVec2(position.x + size.x, position.y + size.y));
    ImGui::ItemSize(bb, baseline);
    return bb;
}

Rect ToRect(const ImRect& bb) { return Rect(bb.Min.x, bb.Min.y, bb.GetWidth(), bb.GetHeight()); }

ImU32 TextColor() { return ImGui::GetColorU32(ImGuiCol_Text); }

void DrawTextIn(const ImRect& bb, const std::vector<RichTextRun>& runs, bool centered) {
    const float fontSize = ImGui::GetFontSize();
    const ImVec2 textSize = detail::MeasureRichText(runs, fontSize);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float x = centered ? bb.Min.x + (bb.GetWidth() - textSize.x) / 2 : bb.Min.x + padding.x;
    const float y = bb.Min.y + (bb.GetHeight() - textSize.y) / 2;
    // Passing true intersects the box with the clip already in force, so the text is also cut by
    // an enclosing scroll view.
    ImGui::PushClipRect(bb.Min, bb.Max, true);
    // Centred text that is wider than its box would start outside it: 140 pixels of text in a box
    // of 100 puts x 20 pixels before the left edge. The clamp keeps the beginning of the text
    // visible and cuts only its end.
    detail::DrawRichText(ImGui::GetWindowDrawList(), ImVec2(std::max(x, bb.Min.x), y), runs, fontSize, TextColor());
    ImGui::PopClipRect();
}

// Selection wins over the pointer state. A button still held after the pointer has left it goes
// back to the plain colour, which tells the user that a release there will not press it.
ImU32 FrameColor(bool hovered, bool held, bool selected) {
    if (selected || (hovered && held)) return ImGui::GetColorU32(ImGuiCol_ButtonActive);
    return ImGui::GetColorU32(hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
}

// ---- [widgets] ----

// A button of any kind: the press and the held state of this frame.
struct Press {
    bool pressed = false;
    bool held = false;
};

// Shared by Button, which answers with `pressed`, and RepeatButton, which answers with `held`. The
// natural size is the text plus the frame padding on both sides, and the Label style keeps that
// size.
Press DrawButton(GUIWidgetType type, std::string_view text, std::string_view style, GUILayoutOptions options) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    const std::vector<RichTextRun> runs = RichText::Parse(text);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 textSize = detail::MeasureRichText(runs, ImGui::GetFontSize());
    const ImVec2 size =
        ResolveSize(ImVec2(textSize.x + padding.x * 2, textSize.y + padding.y * 2), options, false, false);
    const ImGuiID id = state.UniqueId(ToString(type), text);
    const ImRect bb = PlaceItem(size, padding.y);
    Press press;
    bool hovered = false;
    // ItemAdd is false for a box that is clipped out of view. Input and drawing are then skipped
    // and both flags stay false, but the room is already claimed and the record is still made.
    // Claiming room only for visible buttons would change the content height while scrolling.
    if (ImGui::ItemAdd(bb, id)) {
        press.pressed = ImGui::ButtonBehavior(bb, id, &hovered, &press.held);
        // The Label style drops the frame and aligns the text left; the press works the same.
        const bool plain = style == GUIStyles::Label;
        if (!plain) ImGui::RenderFrame(bb.Min, bb.Max, FrameColor(hovered, press.held, false), true, 0);
        DrawTextIn(bb, runs, !plain);
    }
    GUIDrawnWidget record;
    record.type = type;
    record.text = std::string(text);
    record.style = std::string(style);
    record.rect = ToRect(bb);
    record.on = press.held;
    state.Record(std::move(record));
    return press;
}

// Draws Toolbar and SelectionGrid as equal cells, filled row by row. Returns the index pressed in
// this frame, or `selected` unchanged, which may be an index that matches no cell: then none is
// highlighted.
int DrawGrid(GUIWidgetType type, int selected, const std::vector<std::string>& texts, int xCount,
             GUILayoutOptions options) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    GUIDrawnWidget record;
    record.type = type;
    record.texts = texts;
    record.selected = selected;
    const int count = static_cast<int>(texts.size());
    // The id is built from all the texts together. The newline after each keeps different lists
    // apart: "ab", "c" and "a", "bc" would otherwise join to the same string.
    std::string joined;
    for (const std::string& text : texts)
        joined += text + '\n';
    // An empty grid takes no room but is still recorded. It has to leave here, because std::clamp
    // below needs an upper bound of at least 1 and the column count is a divisor.
    if (count == 0) {
        state.Record(std::move(record));
        return selected;
    }
    // An xCount of zero or less becomes one column, and one above the number of texts is cut to
    // that number, so no empty columns take up width. The rows round up: 7 texts in 3 columns give
    // (7 + 2) / 3 = 3 rows.
    const int columns = std::clamp(xCount, 1, count);
    const int rows = (count + columns - 1) / columns;
    std::vector<std::vector<RichTextRun>> runs;
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    ImVec2 cell(0, 0);
    for (const std::string& text : texts) {
        runs.push_back(RichText::Parse(text));
        const ImVec2 textSize = detail::MeasureRichText(runs.back(), ImGui::GetFontSize());
        // Every cell gets the size of the widest and the tallest text, so the columns line up.
        cell.x = std::max(cell.x, textSize.x + padding.x * 2);
        cell.y = std::max(cell.y, textSize.y + padding.y * 2);
    }
    // The options size the whole grid, not one cell. Three columns with a natural width of 50 ask
    // for 150; with 300 free, the grid expands and each cell is 100 wide. Height(60) over 3 rows
    // makes cells of 20 at scale 1.
    const ImVec2 size = ResolveSize(ImVec2(cell.x * columns, cell.y * rows), options, true, false);
    const float cellWidth = size.x / columns, cellHeight = size.y / rows;
    const ImGuiID baseId = state.UniqueId(ToString(type), joined);
    // The layout advances once, for the whole grid. The cells below are only registered with
    // ItemAdd and must not go through PlaceItem, which would move the cursor again for each.
    const ImRect bb = PlaceItem(size, padding.y);
    int result = selected;
    for (int i = 0; i < count; ++i) {
        // With 3 columns, index 4 lands in column 4 % 3 = 1 of row 4 / 3 = 1.
        const float x = bb.Min.x + cellWidth * static_cast<float>(i % columns);
        const float y = bb.Min.y + cellHeight * static_cast<float>(i / columns);
        const ImRect cellBox(ImVec2(x, y), ImVec2(x + cellWidth, y + cellHeight));
        // Hashing the index with the grid's id as seed gives cells with equal texts separate ids,
        // so a press on one is not taken for the other.
        const ImGuiID id = ImHashData(&i, sizeof(i), baseId);
        bool hovered = false, held = false;
        if (ImGui::ItemAdd(cellBox, id)) {
            if (ImGui::ButtonBehavior(cellBox, id, &hovered, &held)) result = i;
            // The highlight follows the `selected` passed in, so a cell pressed now is drawn as
            // selected once the caller passes the new index back.
            ImGui::RenderFrame(cellBox.Min, cellBox.Max, FrameColor(hovered, held, i == selected), true, 0);
            DrawTextIn(cellBox, runs[static_cast<size_t>(i)], true);
        }
        // Clipped cells are recorded too, so `cells` keeps one rect for each text, in the same
        // order.
        record.cells.push_back(ToRect(cellBox));
    }
    record.rect = ToRect(bb);
    state.Record(std::move(record));
    return result;
}

} // namespace

void GUILayout::Label(std::string_view text, GUILayoutOptions options) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    const std::vector<RichTextRun> runs = RichText::Parse(text);
    const ImVec2 size = ResolveSize(detail::MeasureRichText(runs, ImGui::GetFontSize()), options, false, false);
    const ImRect bb = PlaceItem(size, -1);
    // Id 0 registers the label for layout and clipping only; it cannot take a press.
    if (ImGui::ItemAdd(bb, 0)) {
        ImGui::PushClipRect(bb.Min, bb.Max, true);
        detail::DrawRichText(ImGui::GetWindowDrawList(), bb.Min, runs, ImGui::GetFontSize(), TextColor());
        ImGui::PopClipRect();
    }
    GUIDrawnWidget record;
    record.type = GUIWidgetType::Label;
    record.text = std::string(text);
    record.rect = ToRect(bb);
    state.Record(std::move(record));
}

bool GUILayout::Button(std::string_view text, GUILayoutOptions options) { return Button(text, {}, options); }

bool GUILayout::Button(std::string_view text, std::string_view style, GUILayoutOptions options) {
    return DrawButton(GUIWidgetType::Button, text, style, options).pressed;
}

bool GUILayout::RepeatButton(std::string_view text, GUILayoutOptions options) {
    return DrawButton(GUIWidgetType::RepeatButton, text, {}, options).held;
}

bool GUILayout::Toggle(bool value, std::string_view text, GUILayoutOptions options) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    const std::vector<RichTextRun> runs = RichText::Parse(text);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float square = ImGui::GetFrameHeight();
    const ImVec2 textSize = detail::MeasureRichText(runs, ImGui::GetFontSize());
    const ImVec2 size = ResolveSize(
        ImVec2(square + style.ItemInnerSpacing.x + textSize.x, std::max(square, textSize.y + style.FramePadding.y * 2)),
        options, false, false);
    const ImGuiID id = state.UniqueId("Toggle", text);
    const ImRect bb = PlaceItem(size, style.FramePadding.y);
    // The whole box answers the press, text included, not just the square.
    if (ImGui::ItemAdd(bb, id)) {
        bool hovered = false, held = false;
        // The flip comes before the drawing, so the check mark and the record already show the new
        // value in the frame of the press.
        if (ImGui::ButtonBehavior(bb, id, &hovered, &held)) value = !value;
        const float top = bb.Min.y + (bb.GetHeight() - square) / 2;
        const ImRect box(ImVec2(bb.Min.x, top), ImVec2(bb.Min.x + square, top + square));
        ImGui::RenderFrame(box.Min, box.Max,
                           ImGui::GetColorU32(held && hovered ? ImGuiCol_FrameBgActive
                                              : hovered       ? ImGuiCol_FrameBgHovered
                                                              : ImGuiCol_FrameBg),
                           true, 0);
        if (value) {
            // The mark is inset by a sixth of the square on each side, at least one pixel: a
            // square of 18 gives a pad of 3 and a mark of 12.
            const float pad = std::max(1.0f, square / 6);
            ImGui::RenderCheckMark(ImGui::GetWindowDrawList(), ImVec2(box.Min.x + pad, box.Min.y + pad),
                                   ImGui::GetColorU32(ImGuiCol_CheckMark), square - pad * 2);
        }
        const ImRect label(ImVec2(box.Max.x + style.ItemInnerSpacing.x, bb.Min.y), bb.Max);
        ImGui::PushClipRect(label.Min, label.Max, true);
        detail::DrawRichText(ImGui::GetWindowDrawList(),
                             ImVec2(label.Min.x, bb.Min.y + (bb.GetHeight() - textSize.y) / 2), runs,
                             ImGui::GetFontSize(), TextColor());
        ImGui::PopClipRect();
    }
    GUIDrawnWidget record;
    record.type = GUIWidgetType::Toggle;
    record.text = std::string(text);
    record.rect = ToRect(bb);
    record.on = value;
    state.Record(std::move(record));
    return value;
}

// ---- [grids] ----

int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts, GUILayoutOptions options) {
    return DrawGrid(GUIWidgetType::Toolbar, selected, texts, static_cast<int>(texts.size()), options);
}

int GUILayout::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                             GUILayoutOptions options) {
    return DrawGrid(GUIWidgetType::SelectionGrid, selected, texts, xCount, options);
}

float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions options) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    const ImVec2 size = ResolveSize(ImVec2(GUIMetrics::DefaultSliderWidth * state.Scale(), ImGui::GetFrameHeight()),
                                    options, false, false);
    const ImGuiID id = state.UniqueId("Slider", "");
    const float low = std::min(leftValue, rightValue), high = std::max(leftValue, rightValue);
    // The label "##slider" is the same for every slider, and ImGui derives the item's id from it.
    // The pushed id keeps several sliders in one window apart, and the pop must follow the call
    // directly.
    ImGui::PushID(static_cast<int>(id));
    ImGui::SetNextItemWidth(size.x);
    // The empty format hides the number. NoInput turns off Ctrl+click text entry, through which a
    // value outside the range could be typed.
    ImGui::SliderFloat("##slider", &value, low, high, "", ImGuiSliderFlags_NoInput);
    ImGui::PopID();
    GUIDrawnWidget record;
    record.type = GUIWidgetType::Slider;
    record.rect = Rect(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectSize().x,
                       ImGui::GetItemRectSize().y);
    record.value = value;
    record.minValue = leftValue;
    record.maxValue = rightValue;
    state.Record(std::move(record));
    return value;
}

// ---- [scroll views and groups] ----

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    const float scale = state.Scale();
    ImVec2 size = ResolveSize(ImVec2(0, 0), options, false, false); // 0: fill what is left
    const uint64_t key = state.NextKey();
    // No height came out of the options, so the view takes what is left. A width of 0 needs no
    // such step, since BeginChild itself reads 0 as the remaining width.
    const bool fills = size.y <= 0;
    if (fills) {
        // Fill the height that the content after the view left over last frame.
        float trailing = 0;
        if (auto it = state.trailingHeights.find(key); it != state.trailingHeights.end()) trailing = it->second;
        // The minimum keeps the view usable when the content after it needs nearly all the height.
        // With 400 pixels left and 60 measured for that content, the view gets 340.
        size.y = std::max(GUIMetrics::MinFillHeight * scale, ImGui::GetContentRegionAvail().y - trailing);
    }
    const ImGuiID id = state.UniqueId("ScrollView", "");
    ImGui::BeginChild(id, size, false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::SetWindowFontScale(scale * state.FontScale());
    const ImVec2 current(ImGui::GetScrollX(), ImGui::GetScrollY());
    const ImVec2 maximum(ImGui::GetScrollMaxX(), ImGui::GetScrollMaxY());
    // Callers can pass a huge value to ask for the end. Scaling it could overflow to infinity, so
    // such values are held at FLT_MAX.
    auto toPixels = [scale](float units) { return units >= FLT_MAX / scale ? FLT_MAX : units * scale; };
    Vector2 shown(current.x / scale, current.y / scale);
    // The caller handing back last frame's answer asks for nothing: the view keeps its own position (the
    // wheel may have moved it). Any other value is a request.
    const auto answered = state.scrollAnswers.find(id);
    // A view without a stored answer is new, so the caller's starting position counts as a
    // request. Otherwise the difference is compared in pixels: at scale 2, handing back 10.2 for
    // an answer of 10 is 0.4 pixels off and ignored, while 10.3 is 0.6 off and scrolls.
    const bool request = answered == state.scrollAnswers.end() ||
                         std::fabs(answered->second.x - scrollPosition.x) * scale > kScrollEpsilon ||
                         std::fabs(answered->second.y - scrollPosition.y) * scale > kScrollEpsilon;
    bool toEnd = false;
    if (request) {
        // Past the end means the end: the content's height is known when the view closes.
        const float wantX = std::min(toPixels(scrollPosition.x), maximum.x);
        const float wantY = toPixels(scrollPosition.y);
        if (std::fabs(wantX - current.x) > kScrollEpsilon) {
            ImGui::SetScrollX(std::max(0.0f, wantX)); // takes effect when the view opens next frame
            shown.x = std::max(0.0f, wantX) / scale;
        }
        if (wantY >= maximum.y) {
            toEnd = true;
            shown.y = maximum.y / scale;
        } else if (std::fabs(wantY - current.y) > kScrollEpsilon) {
            ImGui::SetScrollY(std::max(0.0f, wantY));
            shown.y = std::max(0.0f, wantY) / scale;
        }
    }
    // `shown` holds the requested target even though the view moves only later. When the caller
    // hands it back next frame it matches this answer, so the request is not made twice and the
    // wheel can move the view again.
    state.scrollAnswers[id] = shown;
    GUIDrawnWidget record;
    record.type = GUIWidgetType::ScrollView;
    record.scroll = shown;
    GUIGroupFrame group;
    group.scrollView = true;
    group.scrollToEnd = toEnd;
    // A key of 0 tells EndScrollView that the height was set by the options and needs no
    // measuring.
    group.key = fills ? key : 0;
    state.Frame().groups.push_back(group);
    // Recorded here so that the view comes before its contents. Its rect is filled in by
    // EndScrollView through the index kept on this stack, which grows and shrinks together with
    // the scroll view entries in `groups`.
    state.Frame().scrollRecords.push_back(state.Record(std::move(record)));
    return shown;
}

void GUILayout::EndScrollView() {
    GUIState& state = GUIState::Get();
    auto& frame = state.Frame();
    if (frame.groups.empty() || !frame.groups.back().scrollView) return; // no scroll view is open here
    const uint64_t fillKey = frame.groups.back().key;
    // This has to run after the content and before EndChild: the cursor then stands at the true
    // end, even if the content grew in this frame.
    if (frame.groups.back().scrollToEnd) ImGui::SetScrollHereY(1.0f); // the end of the content at the bottom
    frame.groups.pop_back();
    const size_t index = frame.scrollRecords.back();
    frame.scrollRecords.pop_back();
    // Read before EndChild, after which these calls answer for the parent window.
    const ImVec2 position = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    ImGui::EndChild();
    state.current[index].rect = Rect(position.x, position.y, size.x, size.y);
    // Keeps the bottom edge of the view, the line from which the height of the content below it is
    // counted.
    if (fillKey != 0) frame.fillViews.emplace_back(fillKey, position.y + size.y);
}

namespace {

// The ImGui group opens after PrepareItem, so the group as a whole is placed as one item of
// whatever encloses it. The key is taken for every group, because a FlexibleSpace may turn up
// inside.
void BeginGroup(bool horizontal, bool box) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    auto& frame = state.Frame();
    GUIGroupFrame group;
    group.horizontal = horizontal;
    group.key = state.NextKey();
    if (box) {
        GUIDrawnWidget record;
        record.type = GUIWidgetType::Box;
        record.style = std::string(GUIStyles::Box);
        // The box's rect is unknown until its content is laid out; EndGroup writes it through this
        // index.
        group.boxRecord = state.Record(std::move(record));
    }
    frame.groups.push_back(group);
    ImGui::BeginGroup();
}

void EndGroup(bool horizontal) {
    GUIState& state = GUIState::Get();
    auto& groups = state.Frame().groups;
    // An End call that does not match the innermost open group does nothing: EndVertical inside an
    // open horizontal group leaves that group open.
    if (groups.empty() || groups.back().scrollView || groups.back().horizontal != horizontal) return; // mismatched
    const GUIGroupFrame group = groups.back();
    groups.pop_back();
    if (group.hasFlexible) {
        // Before ImGui::EndGroup the last item is still the last widget in the row, so this is the
        // width of everything after the flexible space. If nothing followed it, the difference is
        // negative and becomes 0. After EndGroup the item rect would be that of the whole group.
        state.nextTrailingWidths[group.key] = std::max(0.0f, ImGui::GetItemRectMax().x - group.flexibleEnd);
    }
    ImGui::EndGroup();
    if (group.boxRecord != SIZE_MAX) {
        // ImGui::EndGroup makes the whole group the last item, so its rect is the extent of all
        // the content. The border is added after that content and lies on top of it.
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border));
        state.current[group.boxRecord].rect = Rect(min.x, min.y, max.x - min.x, max.y - min.y);
    }
}

} // namespace

void GUILayout::BeginHorizontal(GUILayoutOptions options) { BeginGroup(true, false); }
void GUILayout::EndHorizontal() { EndGroup(true); }
void GUILayout::BeginVertical(GUILayoutOptions options) { BeginGroup(false, false); }
void GUILayout::BeginVertical(std::string_view style, GUILayoutOptions options) {
    BeginGroup(false, style == GUIStyles::Box);
}
void GUILayout::EndVertical() { EndGroup(false); }

void GUILayout::Space(float pixels) {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    state.PrepareItem();
    const auto& groups = state.Frame().groups;
    // Only the innermost group decides the direction. Outside any group, space runs downwards.
    // Negative sizes count as 0.
    const bool horizontal = !groups.empty() && groups.back().horizontal;
    const float size = std::max(0.0f, pixels * state.Scale());
    ImGui::Dummy(horizontal ? ImVec2(size, 0) : ImVec2(0, size));
    GUIDrawnWidget record;
    record.type = GUIWidgetType::Space;
    record.rect = Rect(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectSize().x,
                       ImGui::GetItemRectSize().y);
    state.Record(std::move(record));
}

void GUILayout::FlexibleSpace() {
    GUIState& state = GUIState::Get();
    state.EnsureFrame();
    auto& groups = state.Frame().groups;
    if (groups.empty() || !groups.back().horizontal) return; // across a column there is nothing to push
    state.PrepareItem();
    GUIGroupFrame& group = groups.back();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float trailing = 0;
    if (auto it = state.trailingWidths.find(group.key); it != state.trailingWidths.end()) trailing = it->second;
    // The spacing is what ImGui puts between this space and the next widget. With 300 pixels
    // available, 80 measured for what follows and a spacing of 8, the width is 212: the next
    // widget starts at 220 and ends at 300. Without a measurement `trailing` is 0, so the content
    // after the space starts at the right edge until one is known.
    const float width = std::max(0.0f, ImGui::GetContentRegionAvail().x - trailing - spacing);
    ImGui::Dummy(ImVec2(width, 0));
    group.hasFlexible = true;
    // The point where the next widget starts, from which EndGroup measures the trailing width.
    group.flexibleEnd = ImGui::GetItemRectMax().x + spacing;
    GUIDrawnWidget record;
    record.type = GUIWidgetType::Space;
    record.rect = Rect(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, width, 0);
    state.Record(std::move(record));
}

// ---- [options and windows] ----

GUILayoutOption GUILayout::Width(float width) { return {GUILayoutOption::Type::Width, width}; }
GUILayoutOption GUILayout::Height(float height) { return {GUILayoutOption::Type::Height, height}; }
GUILayoutOption GUILayout::MinWidth(float width) { return {GUILayoutOption::Type::MinWidth, width}; }
GUILayoutOption GUILayout::MaxWidth(float width) { return {GUILayoutOption::Type::MaxWidth, width}; }
GUILayoutOption GUILayout::MinHeight(float height) { return {GUILayoutOption::Type::MinHeight, height}; }
GUILayoutOption GUILayout::MaxHeight(float height) { return {GUILayoutOption::Type::MaxHeight, height}; }
GUILayoutOption GUILayout::ExpandWidth(bool expand) {
    return {GUILayoutOption::Type::ExpandWidth, expand ? 1.0f : 0.0f};
}
GUILayoutOption GUILayout::ExpandHeight(bool expand) {
    return {GUILayoutOption::Type::ExpandHeight, expand ? 1.0f : 0.0f};
}

Rect GUILayout::Window(int id, Rect rect, const GUI::WindowFunction& func, std::string_view title,
                       GUILayoutOptions options) {
    ImVec2 minSize(0, 0);
    // Only fixed and minimum sizes matter here, and both act as a lower bound, since the window
    // grows with its content. Of Width and MinWidth the later one counts; maximum and expand
    // options have no effect. The values are passed on in GUI units, unlike in ResolveSize.
    for (const GUILayoutOption& option : options) {
        if (option.type == GUILayoutOption::Type::Width || option.type == GUILayoutOption::Type::MinWidth) {
            minSize.x = option.value;
        }
        if (option.type == GUILayoutOption::Type::Height || option.type == GUILayoutOption::Type::MinHeight) {
            minSize.y = option.value;
        }
    }
    return detail::DrawWindow(id, rect, func, title, true, minSize);
}

} // namespace engine
