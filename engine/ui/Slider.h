#pragma once
// A control holding a value between a minimum and a maximum.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
    ENGINE_TYPE(Slider)
public:
    float minValue() const { return m_MinValue; }
    // Re-clamps the value (raising onValueChanged when that changes it).
    void SetMinValue(float value);
    float maxValue() const { return m_MaxValue; }
    // Re-clamps the value (raising onValueChanged when that changes it).
    void SetMaxValue(float value);
    // Rounds the value to whole numbers when on.
    bool wholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool value);

    // Between the minimum and the maximum (a range given reversed is read from the lower to the higher).
    float value() const { return m_Value; }
    // Clamps (and rounds with wholeNumbers); raises onValueChanged with the new value when it changed.
    // NaN is ignored.
    void SetValue(float value);
    // The same without raising onValueChanged.
    void SetValueWithoutNotify(float value);
    // Position of the value in the range, 0..1; 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    // Raised with the new value after a change; a copy of the slider starts without listeners.
    Event<float>& onValueChanged() { return m_OnValueChanged; }

    // "m_MinValue", "m_MaxValue", "m_WholeNumbers", "m_Value" (clamped, not notified), "m_Interactable".
    void LoadSettings(const Settings& settings) override;

private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);

    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    Event<float> m_OnValueChanged;
};

} // namespace engine
