/*
 * Gives layout groups their shared work: collecting the children to place, storing the totals for
 * each axis, turning an alignment into offsets and marking the layout when something changes. In a
 * rebuild the horizontal input must run first, because it refreshes the child list that
 * rectChildren returns. Derived groups then store totals with SetLayoutInputForAxis and place
 * children with GetStartOffset and SetChildAlongAxis. Between rebuilds, LateUpdate compares the
 * present children with the ids of the last collection.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::LayoutGroup, "engine.LayoutGroup", engine::Behaviour, engine::ILayoutElement,
                     engine::ILayoutGroup)

namespace {
constexpr float kHalf = 0.5f;
constexpr int kAnchorsPerRow = 3; // TextAnchor runs left, centre, right per row, top row first
} // namespace

// Copies only the settings. The child list, the ids and the totals start empty, so the copy never
// refers to the original's children, and its first LateUpdate sees a difference if it has layout
// children of its own.
LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : Behaviour(other), ILayoutElement(other), ILayoutGroup(other), m_Padding(other.m_Padding),
      m_ChildAlignment(other.m_ChildAlignment) {}

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<RectTransform*> LayoutGroup::CollectLayoutChildren() const {
    std::vector<RectTransform*> result;
    const RectTransform* self = rectTransform();
    if (self == nullptr) return result;
    for (const auto& child : self->Children()) {
        auto* rect = dynamic_cast<RectTransform*>(child->transform());
        // Children with a plain transform cannot be placed by edge and size, and inactive ones
        // take no space, so both are left out before the ignorers are asked.
        if (rect == nullptr || !child->activeInHierarchy()) continue;
        const std::vector<ILayoutIgnorer*> ignorers = child->GetComponents<ILayoutIgnorer>();
        bool ignored = false;
        for (const ILayoutIgnorer* ignorer : ignorers) {
            // One ignorer that says yes is enough to take the child out, whatever the others
            // answer.
            if (ignorer->ignoreLayout()) {
                ignored = true;
                break;
            }
        }
        if (!ignored) result.push_back(rect);
    }
    return result;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Both lists are rebuilt together, in the same order. The handles drop children destroyed
    // later, while the plain ids stay as a record for LateUpdate to compare with.
    m_RectChildren.clear();
    m_CollectedIds.clear();
    for (RectTransform* rect : CollectLayoutChildren()) {
        m_RectChildren.emplace_back(rect);
        m_CollectedIds.push_back(rect->GetInstanceID());
    }
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> live;
    for (const auto& child : m_RectChildren) {
        // A handle whose rect has been destroyed gives null, so the result can be shorter than the
        // list collected.
        if (RectTransform* rect = child.Get()) live.push_back(rect);
    }
    return live;
}

// The size getters read these totals, so a group nested in another reports here what its parent's
// group will see.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = totalMin;
    (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = totalPreferred;
    (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(m_ChildAlignment);
    // The column gives the horizontal part and the row the vertical one. Anchor 5 is the right end
    // of the second row: 5 % 3 = 2 gives 1, and 5 / 3 = 1 gives 0.5.
    return axis == 0 ? static_cast<float>(anchor % kAnchorsPerRow) * kHalf
                     : static_cast<float>(anchor / kAnchorsPerRow) * kHalf;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const RectTransform* self = rectTransform();
    const Rect r = self != nullptr ? self->rect() : Rect{};
    const float availableSpace = axis == 0 ? r.width : r.height;
    // With a width of 200, padding of 10 left and 20 right and content of 100, the surplus is 70,
    // so centred content starts at 10 + 35 = 45. The surplus is not clamped: content of 200 leaves
    // -30, and the centred start becomes 10 - 15 = -5, outside the left edge.
    const float surplusSpace = availableSpace - requiredSpace;
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplusSpace * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    if (rect == nullptr) return;
    // Passes the present sizeDelta on as the size, so only the position is new.
    SetChildAlongAxis(rect, axis, pos, AxisValue(rect->sizeDelta(), axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    if (rect == nullptr) return;
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Left : RectTransform::Top, pos, size);
}

void LayoutGroup::SetPadding(RectOffset value) {
    if (m_Padding == value) return;
    m_Padding = value;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor value) {
    if (m_ChildAlignment == value) return;
    m_ChildAlignment = value;
    SetDirty();
}

bool LayoutGroup::isRootLayoutGroup() const {
    // Looks at the direct parent only; a group further up does not make this an inner group.
    const Transform* parent = transform() != nullptr ? transform()->parent() : nullptr;
    return parent == nullptr || parent->gameObject()->GetComponent<ILayoutGroup>() == nullptr;
}

void LayoutGroup::SetDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnable() { SetDirty(); }

// Off by now: the mark goes to the layout above, which no longer counts this group.
void LayoutGroup::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void LayoutGroup::OnRectTransformDimensionsChange() {
    // An inner group's size comes from the layout above it, which is being rebuilt already.
    if (isRootLayoutGroup()) SetDirty();
}

void LayoutGroup::LateUpdate() {
    const std::vector<RectTransform*> now = CollectLayoutChildren();
    // Comparing the sizes first keeps the index within both lists. The ids are compared in order,
    // so swapping two siblings counts as a change just as adding or removing one does.
    bool same = now.size() == m_CollectedIds.size();
    for (size_t i = 0; same && i < now.size(); ++i)
        same = now[i]->GetInstanceID() == m_CollectedIds[i];
    if (!same) SetDirty();
}

void LayoutGroup::LoadSettings(const Settings& settings) {
    if (settings.Has("m_Padding")) {
        nlohmann::json padding;
        settings.Get("m_Padding", padding);
        if (!padding.is_object()) settings.Fail("m_Padding", "an object of m_Left, m_Right, m_Top and m_Bottom");
        // The nested object gets its own reader, which carries the outer source and object path
        // along.
        const Settings inner(padding, settings.Source(), settings.ObjectPath(), "engine.RectOffset");
        inner.Get("m_Left", m_Padding.left);
        inner.Get("m_Right", m_Padding.right);
        inner.Get("m_Top", m_Padding.top);
        inner.Get("m_Bottom", m_Padding.bottom);
    }
    // Read into a local so that the range is checked before the member is set. GetAlignmentOnAxis
    // calculates with the number itself: a 9 would give 9 / 3 * 0.5 = 1.5, past the bottom end.
    TextAnchor alignment = m_ChildAlignment;
    settings.Get("m_ChildAlignment", alignment);
    if (static_cast<int>(alignment) < static_cast<int>(TextAnchor::UpperLeft) ||
        static_cast<int>(alignment) > static_cast<int>(TextAnchor::LowerRight))
        settings.Fail("m_ChildAlignment", "a text anchor from 0 to 8");
    m_ChildAlignment = alignment;
}

} // namespace engine
