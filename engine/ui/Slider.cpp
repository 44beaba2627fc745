/*
 * Holds a number within two limits and tells listeners when it changes. Setters for value, limits
 * and whole numbers all end in Set, which clamps, drops unchanged values and then notifies if
 * asked. Loading bypasses Set and so raises no event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Player.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Slider, "engine.Slider", engine::Selectable)

float Slider::ClampValue(float value) const {
    // The limits may be reversed, and std::clamp requires low not above high.
    const float low = std::min(m_MinValue, m_MaxValue);
    const float high = std::max(m_MinValue, m_MaxValue);
    float clamped = std::clamp(value, low, high);
    if (m_WholeNumbers) clamped = std::round(clamped);
    return clamped;
}

void Slider::Set(float value, bool notify) {
    // NaN equals nothing, so it would pass the equality test below and be stored.
    if (std::isnan(value)) return;
    const float next = ClampValue(value);
    if (next == m_Value) return;
    m_Value = next;
    // The value is stored first, so a listener that reads the slider sees the new one.
    if (notify) Player::SafeCall([this, next] { m_OnValueChanged.Invoke(next); });
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
    if (std::isnan(value) || value == m_MinValue) return;
    m_MinValue = value;
    Set(m_Value, true);
}

void Slider::SetMaxValue(float value) {
    if (std::isnan(value) || value == m_MaxValue) return;
    m_MaxValue = value;
    // Fits the value to the new limit: 8 becomes 5 and is reported when the maximum drops from 10
    // to 5, while 3 stays silent.
    Set(m_Value, true);
}

void Slider::SetWholeNumbers(bool value) {
    if (value == m_WholeNumbers) return;
    m_WholeNumbers = value;
    Set(m_Value, true);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: from 10 to 0, a value of 2.5 gives
    // 0.75.
    if (m_MinValue == m_MaxValue) return 0;
    return (m_Value - m_MinValue) / (m_MaxValue - m_MinValue);
}

void Slider::SetNormalizedValue(float value) {
    if (std::isnan(value)) return;
    SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::LoadSettings(const Settings& settings) {
    Selectable::LoadSettings(settings);
    settings.Get("m_MinValue", m_MinValue);
    settings.Get("m_MaxValue", m_MaxValue);
    settings.Get("m_WholeNumbers", m_WholeNumbers);
    // Clamped only after the limits and rounding mode are loaded, or old limits could cut it.
    float value = m_Value;
    settings.Get("m_Value", value);
    m_Value = ClampValue(value);
}

} // namespace engine
