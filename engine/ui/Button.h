#pragma once
// A control that raises onClick when clicked.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENGINE_TYPE(Button)
public:
    // Raised on each accepted click; a copy of the button starts without listeners.
    Event<>& onClick() { return m_OnClick; }

    // A click (pointer or submit): raises onClick when the button can receive input; returns whether it did.
    // An exception from a listener is logged and the remaining listeners are skipped.
    bool Click();

    // A left click clicks the button (see Click).
    void OnPointerClick(PointerEventData& eventData) override;
    // A submit clicks the button (see Click).
    void OnSubmit(BaseEventData& eventData) override;

private:
    Event<> m_OnClick;
};

} // namespace engine
