#include "engine/ui/Button.h"

#include "engine/app/Player.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Button, "engine.Button", engine::Selectable)

bool Button::Click() {
    if (!CanReceiveInput()) return false;
    Player::SafeCall([this] { m_OnClick.Invoke(); });
    return true;
}

} // namespace engine
