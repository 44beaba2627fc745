/*
 * Works out how many screen pixels one UI unit takes and hands the result to the canvas on the
 * same object. Handle runs on enable and on every update, so changed settings or a resized screen
 * take effect without any notification from the setters. The calculation itself takes size and dpi
 * as arguments and changes no state.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::CanvasScaler, "engine.CanvasScaler", engine::Behaviour)

namespace {
constexpr float kCentimetersPerInch = 2.54f;
constexpr float kMillimetersPerInch = 25.4f;
constexpr float kPointsPerInch = 72;
constexpr float kPicasPerInch = 6;

float UnitsPerInch(CanvasScaler::Unit unit) {
    switch (unit) {
    case CanvasScaler::Unit::Centimeters:
        return kCentimetersPerInch;
    case CanvasScaler::Unit::Millimeters:
        return kMillimetersPerInch;
    case CanvasScaler::Unit::Inches:
        return 1;
    case CanvasScaler::Unit::Points:
        return kPointsPerInch;
    case CanvasScaler::Unit::Picas:
        return kPicasPerInch;
    }
    return 1;
}
} // namespace

void CanvasScaler::SetMatchWidthOrHeight(float value) {
    m_MatchWidthOrHeight = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const {
    switch (m_UiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        return m_ScaleFactor;
    case ScaleMode::ScaleWithScreenSize: {
        // Guards the divisions and the logarithms below, which need ratios above zero.
        if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
            return 1;
        const float widthRatio = screenSize.x / m_ReferenceResolution.x;
        const float heightRatio = screenSize.y / m_ReferenceResolution.y;
        switch (m_ScreenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space keeps halving the width and doubling the height neutral at 0.5.
            const float logWidth = std::log2(widthRatio);
            const float logHeight = std::log2(heightRatio);
            // For a 1600x600 screen and an 800x600 reference the logs are 1 and 0, so a match of 0
            // gives 2, 0.5 gives about 1.41 and 1 gives 1.
            return std::pow(2.0f, logWidth + (logHeight - logWidth) * m_MatchWidthOrHeight);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the canvas at least as large as the reference: 1600x600
            // against 800x600 gives factor 1 and a 1600x600 canvas.
            return std::min(widthRatio, heightRatio);
        case ScreenMatchMode::Shrink:
            // The larger ratio keeps the canvas within the reference: the same screen gives factor
            // 2 and an 800x300 canvas.
            return std::max(widthRatio, heightRatio);
        }
        return 1;
    }
    case ScaleMode::ConstantPhysicalSize: {
        const float screenDpi = dpi > 0 ? dpi : m_FallbackScreenDPI;
        return screenDpi / UnitsPerInch(m_PhysicalUnit);
    }
    }
    return 1;
}

float CanvasScaler::ComputeScaleFactor() const {
    return ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                              Screen::dpi());
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->isRootCanvas()) return;
    // The canvas ignores an unchanged factor, so repeating this every frame does not resize it
    // again, and one not above 0 leaves its old factor standing.
    canvas->SetScaleFactor(ComputeScaleFactor());
}

void CanvasScaler::OnEnable() { Handle(); }

void CanvasScaler::Update() { Handle(); }

void CanvasScaler::LoadSettings(const Settings& settings) {
    settings.Get("m_UiScaleMode", m_UiScaleMode);
    settings.Get("m_ScaleFactor", m_ScaleFactor);
    settings.Get("m_ReferenceResolution", m_ReferenceResolution);
    settings.Get("m_ScreenMatchMode", m_ScreenMatchMode);
    float match = m_MatchWidthOrHeight;
    settings.Get("m_MatchWidthOrHeight", match);
    // Goes through the setter so that loaded values are clamped too.
    SetMatchWidthOrHeight(match);
    settings.Get("m_PhysicalUnit", m_PhysicalUnit);
    settings.Get("m_FallbackScreenDPI", m_FallbackScreenDPI);
    settings.Get("m_ReferencePixelsPerUnit", m_ReferencePixelsPerUnit);
}

} // namespace engine
