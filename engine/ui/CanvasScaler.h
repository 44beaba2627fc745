#pragma once
// Sets the scale factor of the root canvas on its object from the screen, when enabled and every frame.

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;

class CanvasScaler : public Behaviour {
    ENGINE_TYPE(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    static constexpr Vector2 kDefaultReferenceResolution{800, 600}; // UI units
    static constexpr float kDefaultFallbackScreenDpi = 96;          // dots per inch when the device reports none
    static constexpr float kDefaultReferencePixelsPerUnit = 100;

    ScaleMode uiScaleMode() const { return m_UiScaleMode; }
    void SetUiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    // Factor of ConstantPixelSize.
    float scaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float value) { m_ScaleFactor = value; }
    // The resolution the layout was made for (ScaleWithScreenSize), in UI units.
    Vector2 referenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    ScreenMatchMode screenMatchMode() const { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    // 0 matches the width, 1 the height, in between a logarithmic blend; clamped to 0..1.
    float matchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value);
    Unit physicalUnit() const { return m_PhysicalUnit; }
    void SetPhysicalUnit(Unit value) { m_PhysicalUnit = value; }
    float fallbackScreenDPI() const { return m_FallbackScreenDPI; }
    void SetFallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }

    // The factor for a screen of this size in pixels (and dpi, 0 for unknown) under the current settings.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    // The factor for the current engine::Screen.
    float ComputeScaleFactor() const;
    // Applies the factor to the canvas on this object when it is a root canvas.
    void Handle();

    void OnEnable() override;
    void Update() override;
    void LoadSettings(const Settings& settings) override;

private:
    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ScaleFactor = 1;
    Vector2 m_ReferenceResolution = kDefaultReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0;
    Unit m_PhysicalUnit = Unit::Points;
    float m_FallbackScreenDPI = kDefaultFallbackScreenDpi;
    float m_ReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
};

} // namespace engine
