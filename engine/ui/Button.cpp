/*
 * Funnels left clicks and submits into one path that checks whether input is allowed before it
 * raises the event.
 */
#include "engine/ui/Button.h"

#include "engine/app/Player.h"
#include "engine/ui/EventData.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Button, "engine.Button", engine::Selectable, engine::IPointerClickHandler,
                     engine::ISubmitHandler)

bool Button::Click() {
    if (!CanReceiveInput()) return false;
    // The result stays true even when a listener throws.
    Player::SafeCall([this] { m_OnClick.Invoke(); });
    return true;
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Click();
}

void Button::OnSubmit(BaseEventData&) { Click(); }

} // namespace engine
