#pragma once
// A transform that places its object in the rectangle of its parent: anchors (fractions of the parent's
// rect), a pivot (fraction of the own rect), an anchored position (pivot relative to the anchors' reference
// point) and a size delta (size beyond the anchors' span). All values are in the parent's local units.
//
// The anchored position is the stored truth for x and y: whenever the rect geometry changes through this
// class (and when the object wakes, and once per frame under a root canvas) the object's local position is
// rewritten from it, so a local position set through Transform is overwritten. A parent that is not a rect
// transform counts as a rect of size zero at its origin.

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform : public Transform {
    ENGINE_TYPE(RectTransform)
public:
    static constexpr Vector2 kDefaultSizeDelta{100, 100}; // size of a new rect between centred anchors
    static constexpr Vector2 kCentre{0.5f, 0.5f};

    // Corner order of GetWorldCorners and GetLocalCorners.
    enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3, CornerCount = 4 };
    // Edges of the parent's rect, for SetInsetAndSizeFromParentEdge.
    enum Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    // Axis 0 is x, 1 is y (the layout system indexes vectors by it).
    enum Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;

    // Lower-left anchor as a fraction of the parent's rect (0,0 its lower-left corner, 1,1 its upper-right).
    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 value);
    // Upper-right anchor as a fraction of the parent's rect.
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 value);
    // The point the rect is placed, scaled and rotated by, as a fraction of the own rect.
    Vector2 pivot() const { return m_pivot; }
    // Moves the rect around the unchanged anchored position.
    void SetPivot(Vector2 value);
    // The pivot relative to the anchors' reference point (the anchors' rect at the pivot's fraction).
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    // The rect's size minus the anchors' span in the parent's rect.
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 value);
    // Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const {
        return m_anchoredPosition - Vector2{m_sizeDelta.x * m_pivot.x, m_sizeDelta.y * m_pivot.y};
    }
    // Moves the lower-left corner only; the upper-right corner stays.
    void SetOffsetMin(Vector2 value);
    // All five values at once, with one geometry pass (one size-change callback at most).
    void SetGeometry(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);
    // Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    // Pins the rect to one parent edge: both anchors on that axis move to the edge, the rect becomes `size`
    // long on the axis and its near side lies `inset` inside the edge. The other axis is untouched.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Makes the rect `size` long on the axis under its current anchors (the size delta absorbs the anchors'
    // span); the pivot stays where it is.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Moves the upper-right corner only; the lower-left corner stays.
    void SetOffsetMax(Vector2 value);

    // The rect in the object's own local space: its origin is the pivot.
    Rect rect() const;
    // The local position that the geometry gives (z is the transform's own).
    Vector3 LayoutLocalPosition() const;
    // Corners of rect() in local space, in Corner order.
    void GetLocalCorners(Vector3 (&corners)[CornerCount]) const;
    // Corners of rect() in world space through the whole parent chain, in Corner order.
    void GetWorldCorners(Vector3 (&corners)[CornerCount]) const;
    // Local point of this rect (its own space) in world space, with the geometry applied on the way up.
    Vector3 LayoutTransformPoint(Vector3 local) const;

    // Rewrites the local positions of this object and its rect descendants from their geometry and raises
    // OnRectTransformDimensionsChange where a rect's size changed since it was last reported. Call after
    // re-parenting a live rect outside a canvas's per-frame pass.
    void ForceUpdateRectTransforms();

    // Fields of "rectTransform": the transform's ("localPosition" only gives the anchored position when
    // "anchoredPosition" is absent), then "anchorMin", "anchorMax", "pivot", "anchoredPosition",
    // "sizeDelta", and last "offsetMin" and "offsetMax".
    void LoadSettings(const Settings& settings) override;

protected:
    void OnLiveAwake() override;
    void OnActiveChanged(bool active) override;

private:
    Rect ParentRect() const;
    // `notify`: raise the size-change callback when the size differs from the last one seen.
    void ApplyGeometry(bool notify);
    void RaiseDimensionsChanged();

    Vector2 m_anchorMin = kCentre;
    Vector2 m_anchorMax = kCentre;
    Vector2 m_pivot = kCentre;
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta = kDefaultSizeDelta;
    Vector2 m_lastSize{-1, -1}; // rect size last reported; negative: none yet
};

} // namespace engine
