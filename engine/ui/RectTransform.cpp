/*
 * Computes a rect's size and position from its anchors, pivot, anchored position and size delta,
 * and pushes the result into the transform. Each setter stores its values and then calls
 * ApplyGeometry, which rewrites the local position, reports a size change and repeats the work for
 * the rect children. Sizes are derived on demand by climbing the parent chain, so rect() is right
 * even before a pass has run; only the last seen size is stored, to detect changes. Callbacks may
 * alter the tree, so the walks hold handles and test them again before use.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::RectTransform, "engine.RectTransform", engine::Transform)

namespace {
// Each component has its own factor, and factors outside 0 to 1 extrapolate.
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
} // namespace

void RectTransform::SetAnchorMin(Vector2 value) {
    m_anchorMin = value;
    ApplyGeometry(true);
}

void RectTransform::SetAnchorMax(Vector2 value) {
    m_anchorMax = value;
    ApplyGeometry(true);
}

void RectTransform::SetPivot(Vector2 value) {
    m_pivot = value;
    ApplyGeometry(true);
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    m_anchoredPosition = value;
    ApplyGeometry(true);
}

void RectTransform::SetSizeDelta(Vector2 value) {
    m_sizeDelta = value;
    ApplyGeometry(true);
}

void RectTransform::SetGeometry(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                                Vector2 sizeDelta) {
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    m_pivot = pivot;
    m_anchoredPosition = anchoredPosition;
    m_sizeDelta = sizeDelta;
    ApplyGeometry(true);
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 upper{1 - m_pivot.x, 1 - m_pivot.y};
    return m_anchoredPosition + Mul(m_sizeDelta, upper);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // The delta is taken before any field changes, as offsetMin() depends on them. With pivot 0.5,
    // size delta 100 and position 0, moving the offset from -50 to -30 gives delta 20, size delta
    // 80 and position 10; the upper offset stays 10 + 40 = 50.
    const Vector2 delta = value - offsetMin();
    m_sizeDelta = m_sizeDelta - delta;
    m_anchoredPosition = m_anchoredPosition + Mul(delta, Vector2{1 - m_pivot.x, 1 - m_pivot.y});
    ApplyGeometry(true);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    // The mirror case: growth shifts the position by the pivot's share only. With pivot 0.5, size
    // delta 100 and position 0, going from 50 to 70 gives size delta 120 and position 10, and the
    // lower offset stays 10 - 60 = -50.
    const Vector2 delta = value - offsetMax();
    m_sizeDelta = m_sizeDelta + delta;
    m_anchoredPosition = m_anchoredPosition + Mul(delta, m_pivot);
    ApplyGeometry(true);
}

// With both anchors on the edge the size delta is the full size, and the position is the distance
// from edge to pivot, negative for the far edges. For inset 10, size 40 and pivot 0.25, Left gives
// 10 + 10 = 20 and Right gives -10 - 30 = -40.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Top || edge == Bottom;
    const bool farEdge = edge == Top || edge == Right;
    const float anchor = farEdge ? 1.0f : 0.0f;
    Vector2 anchorMin = m_anchorMin;
    Vector2 anchorMax = m_anchorMax;
    Vector2 sizeDelta = m_sizeDelta;
    Vector2 position = m_anchoredPosition;
    // These refer to the local copies; the members change only in SetGeometry, in one pass.
    float& min = vertical ? anchorMin.y : anchorMin.x;
    float& max = vertical ? anchorMax.y : anchorMax.x;
    const float pivot = vertical ? m_pivot.y : m_pivot.x;
    min = anchor;
    max = anchor;
    (vertical ? sizeDelta.y : sizeDelta.x) = size;
    (vertical ? position.y : position.x) = farEdge ? -inset - size * (1 - pivot) : inset + size * pivot;
    SetGeometry(anchorMin, anchorMax, m_pivot, position, sizeDelta);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // For a parent 200 wide and anchors at 0.25 and 0.75 the span is 100, so a size of 150 needs a
    // size delta of 50.
    const Rect parentRect = ParentRect();
    Vector2 sizeDelta = m_sizeDelta;
    if (axis == Vertical)
        sizeDelta.y = size - parentRect.height * (m_anchorMax.y - m_anchorMin.y);
    else
        sizeDelta.x = size - parentRect.width * (m_anchorMax.x - m_anchorMin.x);
    SetSizeDelta(sizeDelta);
}

Rect RectTransform::ParentRect() const {
    if (const auto* parentRect = dynamic_cast<const RectTransform*>(parent())) return parentRect->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect parentRect = ParentRect();
    const Vector2 parentSize{parentRect.width, parentRect.height};
    const Vector2 size = Mul(parentSize, m_anchorMax - m_anchorMin) + m_sizeDelta;
    // The pivot is the local origin, so the lower-left corner lies the pivot's share of the size
    // below and left of it.
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::LayoutLocalPosition() const {
    const Rect parentRect = ParentRect();
    // The parent's x and y are offsets from its own pivot. A parent 200 wide with pivot 0.5 starts
    // at -100, so anchors both at 0 put the reference at -100, and anchors 0 and 1 with own pivot
    // 0.5 put it at 0.
    const Vector2 reference = Vector2{parentRect.x, parentRect.y} + Mul(Vector2{parentRect.width, parentRect.height},
                                                                        Lerp(m_anchorMin, m_anchorMax, m_pivot));
    const Vector2 position = reference + m_anchoredPosition;
    return {position.x, position.y, localPosition().z};
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[CornerCount]) const {
    const Rect r = rect();
    corners[BottomLeft] = {r.xMin(), r.yMin(), 0};
    corners[TopLeft] = {r.xMin(), r.yMax(), 0};
    corners[TopRight] = {r.xMax(), r.yMax(), 0};
    corners[BottomRight] = {r.xMax(), r.yMin(), 0};
}

// Uses the computed position, not the stored one, at each rect on the way up, so it does not
// depend on ApplyGeometry having run. The first ancestor that is not a rect takes over with
// TransformPoint.
Vector3 RectTransform::LayoutTransformPoint(Vector3 local) const {
    const Vector3 inParent = localRotation() * Vector3::Scale(local, localScale()) + LayoutLocalPosition();
    const Transform* up = parent();
    if (up == nullptr) return inParent;
    if (const auto* rectParent = dynamic_cast<const RectTransform*>(up))
        return rectParent->LayoutTransformPoint(inParent);
    return up->TransformPoint(inParent);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[CornerCount]) const {
    GetLocalCorners(corners);
    for (Vector3& corner : corners)
        corner = LayoutTransformPoint(corner);
}

void RectTransform::ForceUpdateRectTransforms() { ApplyGeometry(true); }

void RectTransform::ApplyGeometry(bool notify) {
    SetLocalPosition(LayoutLocalPosition());
    const Rect r = rect();
    const Vector2 size{r.width, r.height};
    // The first pass only records the size, because m_lastSize.x starts at -1.
    const bool changed = m_lastSize.x >= 0 && !(size == m_lastSize);
    // Stored before the callbacks, so a nested pass started by one does not report the same size
    // again. A silent pass stores it too, and that change is not reported later.
    m_lastSize = size;
    GameObject* go = gameObject();
    if (go == nullptr) return;
    // A callback may destroy this transform; the handle shows that before members are touched
    // again.
    Ref<RectTransform> self(this);
    if (notify && changed) RaiseDimensionsChanged();
    if (self == nullptr) return;
    // The callbacks may change the tree: walk handles, not the live list.
    std::vector<Ref<RectTransform>> children;
    for (const auto& child : Children()) {
        if (auto* childRect = dynamic_cast<RectTransform*>(child->transform())) children.emplace_back(childRect);
    }
    for (auto& child : children) {
        if (RectTransform* c = child.Get()) c->ApplyGeometry(notify);
    }
}

void RectTransform::RaiseDimensionsChanged() {
    GameObject* go = gameObject();
    // On an inactive object the change is dropped, not postponed, since ApplyGeometry has already
    // stored the new size.
    if (!go->IsLive() || !go->activeInHierarchy()) return;
    std::vector<Ref<Behaviour>> behaviours;
    for (Behaviour* b : go->GetComponents<Behaviour>())
        behaviours.emplace_back(b);
    for (auto& ref : behaviours) {
        Behaviour* b = ref.Get();
        // A behaviour may have been removed by an earlier callback. Those not yet awake are
        // skipped; whether one is enabled is not tested here.
        if (b == nullptr || !b->HasAwoken()) continue;
        Player::SafeCall([b] { b->OnRectTransformDimensionsChange(); });
    }
}

void RectTransform::OnLiveAwake() { ApplyGeometry(false); }

void RectTransform::OnActiveChanged(bool active) {
    if (active) ApplyGeometry(false);
}

void RectTransform::LoadSettings(const Settings& settings) {
    Transform::LoadSettings(settings);
    // Must follow the base load, which supplies the local position, and precede ApplyGeometry,
    // which overwrites it.
    if (!settings.Has("anchoredPosition") && settings.Has("localPosition")) {
        const Vector3 position = localPosition();
        m_anchoredPosition = {position.x, position.y};
    }
    settings.Get("anchorMin", m_anchorMin);
    settings.Get("anchorMax", m_anchorMax);
    settings.Get("pivot", m_pivot);
    settings.Get("anchoredPosition", m_anchoredPosition);
    settings.Get("sizeDelta", m_sizeDelta);
    // Offsets come last because their setters work from the pivot, position and size delta read
    // above. With pivot 0.5, position 0 and size delta 100, offsets 10 and -10 lead to size delta
    // 40 and position 30, then to -20 and 0.
    Vector2 offset;
    if (settings.Has("offsetMin")) {
        settings.Get("offsetMin", offset);
        SetOffsetMin(offset);
    }
    if (settings.Has("offsetMax")) {
        settings.Get("offsetMax", offset);
        SetOffsetMax(offset);
    }
    ApplyGeometry(false);
}

} // namespace engine
