/*
 * Keeps an image's sprite name and sprite asset in agreement, whichever of the two is set, and
 * loads its display fields from settings.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Settings.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Image, "engine.Image", engine::Graphic)

void Image::SetFillAmount(float value) { m_FillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void Image::SetSprite(std::string value) {
    // An asset that already has the new name stays shown; otherwise it would contradict the name.
    if (Sprite* shown = m_SpriteAsset.Get(); shown != nullptr && shown->Name() != value) m_SpriteAsset.Reset();
    m_Sprite = std::move(value);
}

void Image::SetSpriteAsset(Sprite* value) {
    m_SpriteAsset = value;
    m_Sprite = value != nullptr ? value->Name() : std::string();
}

void Image::SetNativeSize() {
    Sprite* shown = m_SpriteAsset.Get();
    RectTransform* rect = rectTransform();
    if (shown == nullptr || rect == nullptr) return;
    // The size delta is relative to the anchor rect, so it equals the real size only once both
    // anchors coincide.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(shown->NativeSize());
}

void Image::LoadSettings(const Settings& settings) {
    Graphic::LoadSettings(settings);
    settings.Get("m_Sprite", m_Sprite);
    settings.Get("m_Type", m_Type);
    settings.Get("m_FillMethod", m_FillMethod);
    // Goes through a local so that the loaded value is clamped by SetFillAmount, NaN included.
    float fill = m_FillAmount;
    settings.Get("m_FillAmount", fill);
    SetFillAmount(fill);
    settings.Get("m_PreserveAspect", m_PreserveAspect);
}

} // namespace engine
