#pragma once
// A canvas: the root of a tree of UI objects. A root canvas in a screen-space mode covers the screen: its
// rect transform is sized to the screen divided by the scale factor and scaled by it, once when it is enabled
// and once per frame after the late updates, when it also brings the local positions and size-change
// callbacks of its rect descendants up to date.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Behaviour {
    ENGINE_TYPE(Canvas)
public:
    static constexpr const char* kDefaultSortingLayer = "Default";

    // Screen-space modes cover the screen (as a root canvas); world space keeps the canvas's own rect.
    RenderMode renderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode value);
    // Drawing order among canvases of one sorting layer; higher draws later (on top).
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int value) { m_SortingOrder = value; }
    // A nested canvas sorts on its own only with override sorting on; otherwise it draws with its parent.
    bool overrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(std::string value) { m_SortingLayerName = std::move(value); }
    // UI units to screen pixels of a root canvas; set by a canvas scaler. Values not above 0 are ignored.
    float scaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float value);

    // True when no canvas is enabled on an ancestor object.
    bool isRootCanvas() const;
    // The outermost enabled canvas of this object's ancestors, or this one.
    Canvas* rootCanvas() const;
    // The sorting order the canvas draws with: its own when it is a root or overrides, else its parent's.
    int renderOrder() const;
    // This object's rect transform; null when the object has a plain transform.
    RectTransform* rectTransform() const;

    // Sizes a root screen-space canvas to the screen now and brings its rect descendants up to date.
    void UpdateRootRect();

    void OnEnable() override;
    void LateUpdate() override;
    void LoadSettings(const Settings& settings) override;

private:
    Canvas* ParentCanvas() const;

    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    std::string m_SortingLayerName = kDefaultSortingLayer;
    float m_ScaleFactor = 1; // screen pixels per UI unit
};

} // namespace engine
