#pragma once
// A one-line text entry. Selecting it starts editing; text changes while editing raise onValueChanged, and
// the end of editing (deselection, submit, or DeactivateInputField) raises onEndEdit with the text.
// Headless: typed text arrives through SetText / AppendText.

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class InputField : public Selectable, public ISubmitHandler {
    ENGINE_TYPE(InputField)
public:
    const std::string& text() const { return m_Text; }
    // Replaces the text (cut to characterLimit code points when it is above 0); raises onValueChanged when
    // it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Appends typed text as SetText would.
    void AppendText(const std::string& typed) { SetText(m_Text + typed); }

    // Most code points the text may hold; 0 means no limit.
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int value) { m_CharacterLimit = value < 0 ? 0 : value; }

    // Whether the field is being edited.
    bool isFocused() const { return m_Focused; }
    // Starts editing when it can receive input.
    void ActivateInputField();
    // Ends editing (raising onEndEdit) when it was editing.
    void DeactivateInputField();

    // Raised with the text after each change.
    Event<const std::string&>& onValueChanged() { return m_OnValueChanged; }
    // Raised with the text when editing ends.
    Event<const std::string&>& onEndEdit() { return m_OnEndEdit; }

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    // Submit ends editing, or starts it when not editing.
    void OnSubmit(BaseEventData& eventData) override;

    // "m_Text", "m_CharacterLimit", "m_Interactable".
    void LoadSettings(const Settings& settings) override;
    void OnDisable() override;

private:
    std::string Limit(std::string value) const;

    std::string m_Text;
    int m_CharacterLimit = 0;
    bool m_Focused = false;
    Event<const std::string&> m_OnValueChanged;
    Event<const std::string&> m_OnEndEdit;
};

} // namespace engine
