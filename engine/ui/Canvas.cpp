/*
 * Fits root canvases to the screen and resolves how nested canvases relate to their ancestors.
 * Parent lookups walk the transforms on each call and nothing is cached, so reparenting or
 * disabling a canvas shows at the next query. The setters refresh the rect at once when the canvas
 * is active; the late update repeats it to follow screen changes.
 */
#include "engine/ui/Canvas.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Canvas, "engine.Canvas", engine::Behaviour)

namespace {
Canvas* EnabledCanvasOn(const Transform* t) {
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>()) {
        if (c->enabled()) return c;
    }
    return nullptr;
}
} // namespace

void Canvas::SetRenderMode(RenderMode value) {
    m_RenderMode = value;
    if (isActiveAndEnabled()) UpdateRootRect();
}

void Canvas::SetScaleFactor(float value) {
    // Written as a negated test so that NaN is rejected along with zero and negatives; this keeps
    // the division in UpdateRootRect valid.
    if (!(value > 0) || value == m_ScaleFactor) return;
    m_ScaleFactor = value;
    if (isActiveAndEnabled()) UpdateRootRect();
}

Canvas* Canvas::ParentCanvas() const {
    if (transform() == nullptr) return nullptr;
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (Canvas* c = EnabledCanvasOn(t)) return c;
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Canvas* up = ParentCanvas(); up != nullptr; up = up->ParentCanvas())
        root = up;
    return root;
}

// A nested canvas with order 5 under a root with order 0 draws at 0, or at 5 once it overrides
// sorting.
int Canvas::renderOrder() const {
    if (m_OverrideSorting) return m_SortingOrder;
    Canvas* up = ParentCanvas();
    return up != nullptr ? up->renderOrder() : m_SortingOrder;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::UpdateRootRect() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !isRootCanvas()) return;
    if (m_RenderMode != RenderMode::WorldSpace) {
        const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        // The screen's lower-left corner is the world origin; the canvas centre sits on the screen's.
        rt->SetLocalScale({m_ScaleFactor, m_ScaleFactor, m_ScaleFactor});
        // On a 1920x1080 screen with factor 2 the rect is 960x540 units centred at (960, 540); the
        // scale of 2 brings it back to full screen size.
        rt->SetGeometry(Vector2::Zero(), Vector2::Zero(), RectTransform::kCentre, screen / 2, screen / m_ScaleFactor);
        return;
    }
    rt->ForceUpdateRectTransforms();
}

void Canvas::OnEnable() { UpdateRootRect(); }

void Canvas::LateUpdate() { UpdateRootRect(); }

void Canvas::LoadSettings(const Settings& settings) {
    settings.Get("m_RenderMode", m_RenderMode);
    settings.Get("m_SortingOrder", m_SortingOrder);
    settings.Get("m_OverrideSorting", m_OverrideSorting);
    settings.Get("m_SortingLayerName", m_SortingLayerName);
    // Loaded through a copy, so a value that is not above 0 leaves the current factor in place.
    float scale = m_ScaleFactor;
    settings.Get("m_ScaleFactor", scale);
    if (scale > 0) m_ScaleFactor = scale;
}

} // namespace engine
