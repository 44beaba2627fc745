#pragma once
// A control that picks one of a list of options. A click or a submit opens the list; while it is open a
// full-screen blocker under the root canvas catches clicks outside it and closes it. Headless: the list's
// rows are not built; a choice is made with SelectOption.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Canvas;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
    ENGINE_TYPE(Dropdown)
public:
    static constexpr const char* kBlockerName = "Blocker";

    struct OptionData {
        std::string text;
    };

    const std::vector<OptionData>& options() const { return m_Options; }
    // Replaces the options; the value is clamped to the new list (not notified).
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // Index of the chosen option; 0 with no options.
    int value() const { return m_Value; }
    // Clamps to the options; raises onValueChanged with the new index when it changed.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // Raised with the new index after a change; a copy starts without listeners.
    Event<int>& onValueChanged() { return m_OnValueChanged; }

    // Whether the list is open.
    bool IsExpanded() const { return m_Blocker != nullptr; }
    // Opens the list (and its blocker) when it can receive input and is not open.
    void Show();
    // Closes the list and destroys its blocker.
    void Hide();
    // Chooses the option at `index` (as a click on its row) and closes the list.
    void SelectOption(int index);
    // The open list's blocker; null while closed.
    GameObject* blocker() const { return m_Blocker.Get(); }

    // A left click opens the list.
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    // Cancel closes the list.
    void OnCancel(BaseEventData& eventData) override;

    // "m_Options" (array of texts), "m_Value", "m_Interactable".
    void LoadSettings(const Settings& settings) override;
    void OnDisable() override;

protected:
    // Makes the blocker under `rootCanvas`: a screen-covering object with a clear image and a button that
    // closes the list; its canvas sorts just below the list. Derived controls may adjust it.
    virtual GameObject* CreateBlocker(Canvas* rootCanvas);
    // Destroys the blocker (at the end of the frame).
    virtual void DestroyBlocker(GameObject* blocker);

private:
    int Clamp(int value) const;

    std::vector<OptionData> m_Options;
    int m_Value = 0;
    Ref<GameObject> m_Blocker;
    Event<int> m_OnValueChanged;
};

} // namespace engine
