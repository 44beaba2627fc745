#pragma once
// Base of the components that place their object's children (the layout children: active rect children that
// no enabled layout ignorer takes out, in sibling order) inside the object's rect, less its padding. A group
// is also a layout element (priority 0) whose sizes are the totals its placement needs.
//
// A derived group works out its totals in CalculateLayoutInput* (the base's horizontal one collects the
// layout children first) and places the children in SetLayoutHorizontal/Vertical; both are virtual so that a
// further derived group can override the placement. The group marks its layout when it is enabled or
// disabled, when a setting changes, when it is the outermost group and its rect's size changes, and when its
// set of layout children has changed by its next late update.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Insets from the four sides of a rect, in the rect's units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
    ENGINE_TYPE(LayoutGroup)
public:
    LayoutGroup() = default;
    // A copy has no layout children until its first rebuild.
    LayoutGroup(const LayoutGroup& other);

    // Collects the layout children; derived groups call this first and then set their horizontal totals.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;
    void SetLayoutHorizontal() override = 0;
    void SetLayoutVertical() override = 0;

    float minWidth() const override { return GetTotalMinSize(0); }
    float preferredWidth() const override { return GetTotalPreferredSize(0); }
    float flexibleWidth() const override { return GetTotalFlexibleSize(0); }
    float minHeight() const override { return GetTotalMinSize(1); }
    float preferredHeight() const override { return GetTotalPreferredSize(1); }
    float flexibleHeight() const override { return GetTotalFlexibleSize(1); }
    int layoutPriority() const override { return 0; }

    const RectOffset& padding() const { return m_Padding; }
    void SetPadding(RectOffset value);
    // Where the children sit when they need less space than the rect offers.
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor value);

    // The object's rect transform; null when it has a plain transform (the group then does nothing).
    RectTransform* rectTransform() const;
    // The layout children collected by the last horizontal input, in order, less those destroyed since.
    std::vector<RectTransform*> rectChildren() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // Notices children added, removed, activated, moved or newly ignored; derived overrides call it.
    void LateUpdate() override;
    // "m_Padding" ({"m_Left", "m_Right", "m_Top", "m_Bottom"}), "m_ChildAlignment".
    void LoadSettings(const Settings& settings) override;

protected:
    // The layout children as they are now.
    std::vector<RectTransform*> CollectLayoutChildren() const;
    // Totals by axis (0: horizontal, 1: vertical).
    float GetTotalMinSize(int axis) const { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(int axis) const { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float GetTotalFlexibleSize(int axis) const { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // 0 (start), 0.5 (centre) or 1 (end) of the child alignment on the axis; the vertical start is the top.
    float GetAlignmentOnAxis(int axis) const;
    // Distance from the rect's left (axis 0) or top (axis 1) edge where content of this size starts, padding
    // included, under the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places `rect` `pos` from the left (axis 0) or top (axis 1) edge, keeping its size on the axis.
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    // Places `rect` `pos` from the left (axis 0) or top (axis 1) edge with `size` on the axis.
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    // Marks this group's layout (nothing while it is not active and enabled).
    void SetDirty();
    // The group whose parent has no layout group.
    bool isRootLayoutGroup() const;

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

private:
    std::vector<Ref<RectTransform>> m_RectChildren;
    std::vector<int> m_CollectedIds; // instance ids of the last collection, to notice changes
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
};

} // namespace engine
