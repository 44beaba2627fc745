/*
 * Writes a slider's value into a label, which Awake looks up from the path stored by LoadSettings.
 */
#include "ui/input/SliderText.h"

#include <cmath>

#include "engine/scene/Settings.h"
#include "framework/utility/UtilityText.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::SliderText, "SliderText", engine::Behaviour)

void SliderText::SetSliderText(float value) {
    engine::Text* label = text.Get();
    if (label == nullptr) return;
    const double down = std::floor(static_cast<double>(value));
    // Whole numbers print without a fraction or a sign on zero; beyond 2^53 a double is already whole.
    constexpr double kExactIntegerLimit = 9007199254740992.0;
    // The range test has to precede the cast, since converting a double outside the range of long
    // long is undefined. 2.9 prints as "2" and -0.5 as "-1".
    if (std::isfinite(down) && std::fabs(down) < kExactIntegerLimit) {
        label->SetText(std::to_string(static_cast<long long>(down)));
        return;
    }
    // Reached by NaN, the infinities and magnitudes from 2^53 up.
    label->SetText(VovavAzurav::Utility::Text::Format("{0}", down));
}

void SliderText::Awake() { text.Reset(ui_detail::FindPart<engine::Text>(*this, "text", m_textPath)); }

void SliderText::LoadSettings(const engine::Settings& settings) { settings.Get("text", m_textPath); }
