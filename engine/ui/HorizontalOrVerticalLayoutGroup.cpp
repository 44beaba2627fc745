/*
 * Adds up the children's sizes into totals for an axis, then divides the rect's real size among
 * the children from those totals. CalcAlongAxis must therefore have run for an axis before
 * SetChildrenAlongAxis does. Both take their numbers from GetChildSizes, so what is reported and
 * what is placed follow the same rules. Each handles two cases: along the flow sizes are summed
 * and space is shared, across it each child is treated on its own.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/scene/Settings.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::HorizontalOrVerticalLayoutGroup, "engine.HorizontalOrVerticalLayoutGroup",
                     engine::LayoutGroup)

namespace {
constexpr float kForcedFlexible = 1; // the least flexible share of a force-expanded child
} // namespace

void HorizontalOrVerticalLayoutGroup::SetSpacing(float value) {
    if (m_Spacing == value) return;
    m_Spacing = value;
    SetDirty();
}

// Shared by the bool setters, so setting the same value again does not cause a new layout.
void HorizontalOrVerticalLayoutGroup::Change(bool& field, bool value) {
    if (field == value) return;
    field = value;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool value) { Change(m_ChildForceExpandWidth, value); }
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool value) { Change(m_ChildForceExpandHeight, value); }
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool value) { Change(m_ChildControlWidth, value); }
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool value) { Change(m_ChildControlHeight, value); }
void HorizontalOrVerticalLayoutGroup::SetReverseArrangement(bool value) { Change(m_ReverseArrangement, value); }

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child,
                                                                                           int axis, bool controlSize,
                                                                                           bool forceExpand) const {
    ChildSizes sizes;
    // Minimum and preferred are made equal, so the space reserved for an uncontrolled child does
    // not shrink in a tight rect. Its flexible share stays 0 unless the group forces expansion.
    if (!controlSize) {
        sizes.min = AxisValue(child->sizeDelta(), axis);
        sizes.preferred = sizes.min;
    } else {
        sizes.min = LayoutUtility::GetMinSize(child, axis);
        sizes.preferred = LayoutUtility::GetPreferredSize(child, axis);
        sizes.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises a share of 0 to 1 but leaves a larger one, such as 3, as it is.
    if (forceExpand) sizes.flexible = std::max(sizes.flexible, kForcedFlexible);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True when `axis` runs across the flow: heights in a row (false != true) or widths in a
    // column (true != false).
    const bool alongOtherAxis = isVertical != (axis == 1);
    const std::vector<RectTransform*> children = rectChildren();
    for (const RectTransform* child : children) {
        const ChildSizes sizes = GetChildSizes(child, axis, controlSize, forceExpand);
        if (alongOtherAxis) {
            // Across the flow the largest child decides: padding 10 with minimums 30 and 50 gives
            // 60.
            totalMin = std::max(sizes.min + combinedPadding, totalMin);
            totalPreferred = std::max(sizes.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        } else {
            totalMin += sizes.min + m_Spacing;
            totalPreferred += sizes.preferred + m_Spacing;
            totalFlexible += sizes.flexible;
        }
    }
    // Each child added a gap, but the last one has none after it: three children of 50 with
    // spacing 10 and padding 20 give 20 + 180 - 10 = 190. Without children no gap was added, so
    // none may be taken off.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps the range from minimum to preferred from being negative; SetChildrenAlongAxis
    // interpolates over it.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* self = rectTransform();
    if (self == nullptr) return;
    const Rect r = self->rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const float combinedPadding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());

    // Handles let the loops skip a child that is destroyed during placement. The list is also a
    // local copy, so reversing it leaves the group's own child order alone.
    std::vector<Ref<RectTransform>> children;
    for (RectTransform* child : rectChildren())
        children.emplace_back(child);
    if (m_ReverseArrangement) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (auto& handle : children) {
            RectTransform* child = handle.Get();
            if (child == nullptr) continue;
            const ChildSizes sizes = GetChildSizes(child, axis, controlSize, forceExpand);
            // With size 200 and padding 20, a flexible child gets min(180, 200) = 180, a rigid one
            // preferring 80 gets 80, and one with a minimum of 250 gets 250 and sticks out.
            const float upper = sizes.flexible > 0 ? size : sizes.preferred;
            // Not std::clamp: a minimum above the upper bound wins, as the sizes say.
            const float requiredSpace = std::max(sizes.min, std::min(innerSize, upper));
            const float startOffset = GetStartOffset(axis, requiredSpace);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, requiredSpace);
            } else {
                // The child keeps its size and is aligned within its space: 60 wide in 180 at
                // alignment 0.5 moves it by 60.
                const float offsetInCell = (requiredSpace - AxisValue(child->sizeDelta(), axis)) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    float itemFlexibleMultiplier = 0;
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // Extra space per unit of flexible size: a rect of 400 with a preferred total of 300 and a
    // flexible total of 4 gives 25, so a child with share 2 grows by 50.
    const float surplusSpace = size - totalPreferred;
    if (surplusSpace > 0) {
        // With nobody to take the surplus, the whole run is moved by the alignment. The total
        // includes the padding, which is taken off because GetStartOffset is given bare content
        // space, as in the case across the flow.
        if (totalFlexible == 0)
            pos = GetStartOffset(axis, totalPreferred - combinedPadding);
        else if (totalFlexible > 0)
            itemFlexibleMultiplier = surplusSpace / totalFlexible;
    }
    float minMaxLerp = 0;
    // How far the children get from minimum to preferred: totals 100 and 300 in a rect of 200 give
    // 0.5. Equal totals would divide by zero. Below the minimum total the result is 0, so children
    // keep their minimums and overflow.
    if (totalMin != totalPreferred)
        minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);

    for (auto& handle : children) {
        RectTransform* child = handle.Get();
        if (child == nullptr) continue;
        const ChildSizes sizes = GetChildSizes(child, axis, controlSize, forceExpand);
        float childSize = sizes.min + (sizes.preferred - sizes.min) * minMaxLerp;
        // The multiplier is above 0 only when the rect exceeds the preferred total, so growing
        // never mixes with shrinking.
        childSize += sizes.flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - AxisValue(child->sizeDelta(), axis)) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the reserved space, not by the child's own size, so an uncontrolled child
        // smaller than its space does not pull the next one closer.
        pos += childSize + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::LoadSettings(const Settings& settings) {
    LayoutGroup::LoadSettings(settings);
    // These reads fill the fields directly and do not go through the setters that call SetDirty.
    settings.Get("m_Spacing", m_Spacing);
    settings.Get("m_ChildForceExpandWidth", m_ChildForceExpandWidth);
    settings.Get("m_ChildForceExpandHeight", m_ChildForceExpandHeight);
    settings.Get("m_ChildControlWidth", m_ChildControlWidth);
    settings.Get("m_ChildControlHeight", m_ChildControlHeight);
    settings.Get("m_ReverseArrangement", m_ReverseArrangement);
}

} // namespace engine
