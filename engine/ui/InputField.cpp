/*
 * Holds a single line of text and an editing flag, and reports changes of either through events.
 * Text set, appended or loaded goes through Limit before it is stored, so the later steps compare
 * and publish the cut text. Selection, deselection, submit and disabling all end up in
 * ActivateInputField or DeactivateInputField, which own the flag.
 */
#include "engine/ui/InputField.h"

#include "engine/app/Player.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::InputField, "engine.InputField", engine::Selectable, engine::ISubmitHandler)

namespace {
// UTF-8 continuation bytes have the top bits 10. The bytes of é are C3 A9, and A9 & C0 is 80, so
// only C3 counts as a character.
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
} // namespace

std::string InputField::Limit(std::string value) const {
    if (m_CharacterLimit <= 0) return value;
    // Counts UTF-8 code points so a limit never cuts a character in half.
    int points = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (IsContinuationByte(static_cast<unsigned char>(value[i]))) continue;
        // Tested at the lead byte of the next character, before it is counted. With a limit of 2,
        // "aéb" reaches b at byte 3 with two points, and resize(3) keeps "aé" whole.
        if (points == m_CharacterLimit) {
            value.resize(i);
            break;
        }
        ++points;
    }
    return value;
}

void InputField::SetText(std::string value) {
    value = Limit(std::move(value));
    // Compared after the cut, so typing into a full field raises no event.
    if (value == m_Text) return;
    m_Text = std::move(value);
    Player::SafeCall([this] { m_OnValueChanged.Invoke(m_Text); });
}

void InputField::SetTextWithoutNotify(std::string value) { m_Text = Limit(std::move(value)); }

void InputField::ActivateInputField() {
    if (!CanReceiveInput()) return;
    m_Focused = true;
}

void InputField::DeactivateInputField() {
    if (!m_Focused) return;
    // Cleared before the event, so a listener that ends editing again returns early and onEndEdit
    // is not raised twice.
    m_Focused = false;
    Player::SafeCall([this] { m_OnEndEdit.Invoke(m_Text); });
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    Selectable::OnDeselect(eventData);
    DeactivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (m_Focused)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::LoadSettings(const Settings& settings) {
    Selectable::LoadSettings(settings);
    settings.Get("m_CharacterLimit", m_CharacterLimit);
    // The limit must be settled before the text is read, since Limit cuts by it. Loading stores
    // the text without raising onValueChanged.
    if (m_CharacterLimit < 0) m_CharacterLimit = 0;
    std::string text;
    if (settings.Has("m_Text")) {
        settings.Get("m_Text", text);
        m_Text = Limit(std::move(text));
    }
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

} // namespace engine
