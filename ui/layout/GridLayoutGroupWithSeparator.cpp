/*
 * Lays out a grid in sections divided by separator children. Awake turns stored paths or sibling
 * indices into m_separators, from which the preferred height is computed, while placement
 * recognises separators by name; the list and the names have to agree for height and placement to
 * match. In a layout pass axis 0 sizes the cells and axis 1 places everything, with PlaceFixed
 * handling both fixed constraints. SetCellsAlongAxis also records which children were separators,
 * and LateUpdate compares that record with the current names to request another layout.
 */
#include "ui/layout/GridLayoutGroupWithSeparator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "ui/layout/GridSeparator.h"

ENGINE_REGISTER_TYPE(GridLayoutGroupWithSeparator, "GridLayoutGroupWithSeparator", engine::GridLayoutGroup)

namespace {
constexpr float kHalf = 0.5f;

// Sibling indices from `ancestor` down to `rect`; empty when `rect` is not below `ancestor`.
std::vector<int> ChildIndices(const engine::Transform* ancestor, const engine::Transform* rect) {
    std::vector<int> indices;
    // Climbs from `rect` and reverses at the end: child 2 of the ancestor's child 0 is collected
    // as {2, 0} and returned as {0, 2}. When `rect` is the ancestor itself the result is empty as
    // well.
    for (const engine::Transform* t = rect; t != nullptr; t = t->parent()) {
        if (t == ancestor) {
            std::reverse(indices.begin(), indices.end());
            return indices;
        }
        indices.push_back(t->GetSiblingIndex());
    }
    return {};
}
} // namespace

// Paths and indices still waiting in the source are copied along, so a copy taken before the
// source wakes can resolve them itself.
GridLayoutGroupWithSeparator::GridLayoutGroupWithSeparator(const GridLayoutGroupWithSeparator& other)
    : engine::GridLayoutGroup(other), m_separatorSize(other.m_separatorSize),
      m_separatorOffset(other.m_separatorOffset), m_separatorPaths(other.m_separatorPaths),
      m_separatorChildIndices(other.m_separatorChildIndices) {
    // A clone's separators are the clone's own children: remember where they sit, find them when it wakes.
    for (const auto& separator : other.m_separators) {
        const engine::RectTransform* rect = separator.Get();
        if (rect == nullptr) continue;
        std::vector<int> indices = ChildIndices(other.transform(), rect);
        // No indices means the separator is not below the source grid, so the copy refers to the
        // same object.
        if (indices.empty())
            m_separators.push_back(separator);
        else
            m_separatorChildIndices.push_back(std::move(indices));
    }
}

void GridLayoutGroupWithSeparator::SetSeparatorSize(engine::Vector2 value) {
    if (m_separatorSize == value) return;
    m_separatorSize = value;
    SetDirty();
}

void GridLayoutGroupWithSeparator::SetSeparatorOffset(engine::Vector2 value) {
    if (m_separatorOffset == value) return;
    m_separatorOffset = value;
    SetDirty();
}

std::vector<engine::RectTransform*> GridLayoutGroupWithSeparator::separators() const {
    std::vector<engine::RectTransform*> live;
    for (const auto& separator : m_separators) {
        if (engine::RectTransform* rect = separator.Get()) live.push_back(rect);
    }
    return live;
}

void GridLayoutGroupWithSeparator::SetSeparators(const std::vector<engine::RectTransform*>& value) {
    // Dropping the pending paths and indices keeps a later Awake from appending old separators to
    // the new list.
    m_separators.assign(value.begin(), value.end());
    m_separatorPaths.clear();
    m_separatorChildIndices.clear();
    SetDirty();
}

bool GridLayoutGroupWithSeparator::IsSeparator(const engine::RectTransform* rect) {
    return rect != nullptr && rect->gameObject() != nullptr && rect->gameObject()->Name() == GridSeparator::kName;
}

void GridLayoutGroupWithSeparator::Awake() {
    engine::Transform* self = transform();
    for (const std::string& path : m_separatorPaths) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(self->Find(path))) m_separators.emplace_back(rect);
    }
    for (const std::vector<int>& indices : m_separatorChildIndices) {
        engine::Transform* t = self;
        // Follows the indices down one level at a time. If a child is missing, t is null, the cast
        // below yields null and that separator is skipped.
        for (int index : indices) {
            t = t->GetChild(index);
            if (t == nullptr) break;
        }
        if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) m_separators.emplace_back(rect);
    }
    // Each entry is resolved once; from here on m_separators alone holds the list, and a copy made
    // later derives new indices from it.
    m_separatorPaths.clear();
    m_separatorChildIndices.clear();
}

void GridLayoutGroupWithSeparator::LateUpdate() {
    engine::GridLayoutGroup::LateUpdate();
    const std::vector<engine::RectTransform*> now = CollectLayoutChildren();
    // A differing count settles the matter and keeps the loop from indexing past the recorded
    // flags. With equal counts, a single child whose name changed its role is enough for a new
    // layout.
    bool same = now.size() == m_separatorFlags.size();
    for (size_t i = 0; same && i < now.size(); ++i)
        same = IsSeparator(now[i]) == m_separatorFlags[i];
    if (!same) SetDirty();
}

std::vector<int>
GridLayoutGroupWithSeparator::ListedSeparatorPositions(const std::vector<engine::RectTransform*>& children) const {
    std::vector<int> positions;
    // The result follows the list, not the children, so it ascends only when the separators are
    // listed in content order.
    for (const engine::RectTransform* separator : separators()) {
        const auto found = std::find(children.begin(), children.end(), separator);
        if (found != children.end()) positions.push_back(static_cast<int>(found - children.begin()));
    }
    return positions;
}

void GridLayoutGroupWithSeparator::CalculateLayoutInputVertical() {
    if (m_Constraint == Constraint::FixedRowCount) {
        engine::GridLayoutGroup::CalculateLayoutInputVertical();
        return;
    }
    const float padding = static_cast<float>(m_Padding.vertical());
    // The children add nothing here: minimum and preferred height are both just the vertical
    // padding.
    if (m_Constraint == Constraint::Flexible) {
        SetLayoutInputForAxis(padding, padding, -1, 1);
        return;
    }
    const std::vector<engine::RectTransform*> children = rectChildren();
    const std::vector<int> positions = ListedSeparatorPositions(children);
    if (positions.empty()) {
        engine::GridLayoutGroup::CalculateLayoutInputVertical();
        return;
    }
    // Section 0 holds every cell before the first separator: count as if a separator stood just before the
    // first child.
    int rows = 0;
    int previous = -1;
    // Needs ascending positions, as each step counts the cells between two neighbouring
    // separators. With 3 columns and 4 cells, a separator and 2 cells, the position is 4: 4 - (-1)
    // - 1 = 4 cells take 2 rows, and the 7 - 4 - 1 = 2 cells after it take 1, so rows is 3.
    // Adjacent separators have 0 cells between them and add no row.
    for (int position : positions) {
        const int cells = position - previous - 1;
        if (cells > 0) rows += LinesFor(cells, m_ConstraintCount);
        previous = position;
    }
    const int after = static_cast<int>(children.size()) - previous - 1;
    if (after > 0) rows += LinesFor(after, m_ConstraintCount);
    const float listed = static_cast<float>(positions.size());
    // In that example the height is the padding, 3 cell heights, 1 separator height, 2 spacings
    // and half of separatorOffset.y.
    float height = padding + m_CellSize.y * static_cast<float>(rows) + m_separatorSize.y * listed;
    if (rows >= 2) height += m_Spacing.y * static_cast<float>(rows - 1);
    // The cells after the last separator lie half an offset lower too, so one separator needs that half.
    height += m_separatorOffset.y * (listed - kHalf);
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroupWithSeparator::SetCellsAlongAxis(int axis) {
    const std::vector<engine::RectTransform*> live = rectChildren();
    // Kept as references and checked before each use, so a child that is gone by its turn is
    // skipped.
    std::vector<engine::Ref<engine::RectTransform>> children(live.begin(), live.end());
    m_separatorFlags.clear();
    for (const engine::RectTransform* child : live)
        m_separatorFlags.push_back(IsSeparator(child));
    if (axis == 0) {
        constexpr engine::Vector2 kUpperLeft{0, 1};
        for (auto& handle : children) {
            engine::RectTransform* child = handle.Get();
            if (child == nullptr || IsSeparator(child)) continue;
            // Changes anchors and size but passes the pivot and anchored position through; the
            // position is set in the axis 1 call.
            child->SetGeometry(kUpperLeft, kUpperLeft, child->pivot(), child->anchoredPosition(), m_CellSize);
        }
        return;
    }
    if (m_Constraint == Constraint::Flexible) {
        for (auto& handle : children) {
            engine::RectTransform* child = handle.Get();
            if (child == nullptr) continue;
            const engine::Vector2 size = IsSeparator(child) ? m_separatorSize : m_CellSize;
            SetChildAlongAxis(child, 0, 0, size.x);
            SetChildAlongAxis(child, 1, 0, size.y);
        }
        return;
    }
    PlaceFixed(children, m_Constraint == Constraint::FixedColumnCount);
}

void GridLayoutGroupWithSeparator::PlaceFixed(const std::vector<engine::Ref<engine::RectTransform>>& children,
                                              bool fixedColumns) {
    const int count = static_cast<int>(children.size());
    // One line more than the cells alone need, for the separators; the frame clamps it to what is used.
    const int lines = LinesFor(count, m_ConstraintCount) + 1;
    // The fixed count goes in as columns or as rows, and the estimated lines take the other place.
    const GridFrame frame = fixedColumns ? ComputeGridFrame(count, m_ConstraintCount, lines)
                                         : ComputeGridFrame(count, lines, m_ConstraintCount);
    const engine::Vector2 step{m_CellSize.x + m_Spacing.x, m_CellSize.y + m_Spacing.y};
    // origins[k]: where section k starts; each separator adds the next.
    std::vector<engine::Vector2> origins{frame.startOffset};
    int sectionStart = 0;
    for (int i = 0; i < count; ++i) {
        engine::RectTransform* child = children[static_cast<size_t>(i)].Get();
        // The index still advances, so a missing child leaves its cell empty instead of shifting
        // the ones after it.
        if (child == nullptr) continue;
        const int section = static_cast<int>(origins.size()) - 1;
        const engine::Vector2 origin = origins.back();
        int column = 0;
        int row = 0;
        // Counting from sectionStart makes each section fill from the grid's start corner again.
        // For a separator this yields the slot the next cell would have taken.
        CellPosition(frame, i - sectionStart, column, row);
        const bool first = column == 0 && row == 0;
        if (IsSeparator(child)) {
            engine::Vector2 at;
            if (fixedColumns) {
                // A partly filled row counts as used. Filling 3 columns row by row, 4 cells lead
                // to column 1, row 1, so 2 rows are passed; 3 cells lead to column 0, row 1, so 1
                // is.
                const int rows = column != 0 ? row + 1 : row;
                at.y = origin.y + step.y * static_cast<float>(rows);
                // The origin of a later section is the previous separator's own position, so its
                // size and the full gap are added: half below that separator, half above this one.
                if (section >= 1) at.y += m_separatorSize.y + m_separatorOffset.y;
                // Each passed row brought a spacing with it; the last one is taken back so the
                // separator follows the cells directly. With no cells before it there is none to
                // remove.
                if (!first) at.y -= m_Spacing.y;
                at.x = frame.startOffset.x + m_separatorOffset.x;
            } else {
                const int columns = row != 0 ? column + 1 : column;
                at.x = origin.x + step.x * static_cast<float>(columns);
                if (section >= 1) at.x += m_separatorSize.x + m_separatorOffset.x;
                if (!first) at.x -= m_Spacing.x;
                at.y = frame.startOffset.y + m_separatorOffset.y;
            }
            SetChildAlongAxis(child, 0, at.x, m_separatorSize.x);
            SetChildAlongAxis(child, 1, at.y, m_separatorSize.y);
            // Stores the separator's position, not the place below it. The sideways shift in it
            // does not reach the cells, which take their cross-axis start from the frame.
            origins.push_back(at);
            sectionStart = i + 1;
            continue;
        }
        engine::Vector2 at;
        if (fixedColumns) {
            at.x = frame.startOffset.x + step.x * static_cast<float>(column);
            at.y = origin.y + step.y * static_cast<float>(row);
            // Section 0 has no separator before it. Later cells clear the separator's size and
            // half the gap.
            if (section >= 1) at.y += m_separatorSize.y + m_separatorOffset.y * kHalf;
        } else {
            at.x = origin.x + step.x * static_cast<float>(column);
            if (section >= 1) at.x += m_separatorSize.x + m_separatorOffset.x * kHalf;
            at.y = frame.startOffset.y + step.y * static_cast<float>(row);
        }
        SetChildAlongAxis(child, 0, at.x, m_CellSize.x);
        SetChildAlongAxis(child, 1, at.y, m_CellSize.y);
    }
}

void GridLayoutGroupWithSeparator::LoadSettings(const engine::Settings& settings) {
    engine::GridLayoutGroup::LoadSettings(settings);
    settings.Get("separatorSize", m_separatorSize);
    settings.Get("separatorOffset", m_separatorOffset);
    // Only the paths are stored here; Awake looks them up, so the settings have to be loaded
    // before it runs.
    settings.Get("separators", m_separatorPaths);
}
