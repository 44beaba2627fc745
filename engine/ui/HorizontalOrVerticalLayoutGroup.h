#pragma once
// Base of the groups that place their layout children in one row (horizontal) or one column (vertical).
//
// Along the flow each child gets its preferred size, shrunk toward its minimum when the rect is smaller than
// the total preferred size, and grown by its share of the flexible total when the rect is larger; with no
// flexible child the row is placed by the child alignment instead. Across the flow each child fills the rect
// (less padding) between its minimum and, when flexible, the rect's size, otherwise its preferred size, and
// sits by the child alignment. A child whose size the group does not control keeps its size on that axis and
// is only placed (aligned within the space it would have had).

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_TYPE(HorizontalOrVerticalLayoutGroup)
public:
    // Space between neighbouring children along the flow.
    float spacing() const { return m_Spacing; }
    void SetSpacing(float value);
    // Counts every child as flexible (at least 1) on the axis, so extra space is shared out.
    bool childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool value);
    bool childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool value);
    // The group sets the children's sizes on the axis from their layout sizes; off: it keeps their sizes.
    bool childControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool value);
    bool childControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool value);
    // Places the last child first.
    bool reverseArrangement() const { return m_ReverseArrangement; }
    void SetReverseArrangement(bool value);

    // The layout group's fields, then "m_Spacing", "m_ChildForceExpandWidth", "m_ChildForceExpandHeight",
    // "m_ChildControlWidth", "m_ChildControlHeight", "m_ReverseArrangement".
    void LoadSettings(const Settings& settings) override;

protected:
    // Sets the totals of `axis`; `isVertical` says which way the children flow.
    void CalcAlongAxis(int axis, bool isVertical);
    // Places and sizes the children on `axis`.
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    struct ChildSizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    ChildSizes GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand) const;
    void Change(bool& field, bool value);

    float m_Spacing = 0;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ReverseArrangement = false;
};

} // namespace engine
