/*
 * Start measures the notch first and then shifts the object once, so a later CheckNotch updates
 * the shared height but moves nothing.
 */
#include "ui/layout/SafeTop.h"

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/ui/RectTransform.h"
#include "framework/utility/UtilityText.h"

ENGINE_REGISTER_TYPE(SafeTop, "SafeTop", engine::Behaviour)

float SafeTop::notchHeight = 0;

void SafeTop::CheckNotch(bool applyEditorNotch) {
    (void)applyEditorNotch;
    const float y = engine::Screen::safeArea().y;
    notchHeight = y > 0 ? y : 0;
    engine::Debug::Log(VovavAzurav::Utility::Text::Format(kCheckNotchText, notchHeight));
}

void SafeTop::Start() {
    CheckNotch(false);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        const engine::Vector2 position = rect->anchoredPosition();
        // An anchored y of -10 with a height of 44 becomes -54; x stays.
        rect->SetAnchoredPosition({position.x, position.y - notchHeight});
    }
}
