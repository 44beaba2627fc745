/*
 * Feeds the error label from a stack of texts. OnRefresh pushes each incoming text, and a click
 * starts PopErrorLog as a detached task. The click listener and the suspended task hold the window
 * only weakly, so neither keeps a closed one alive.
 */
#include "ui/window/LogUI.h"

#include "ui/window/WindowAttribute.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::LogUI, "VovavAzurav.LogUI", VovavAzurav::UIWindow)
UI_WINDOW_ATTRIBUTE(VovavAzurav::LogUI, WindowAttribute(UILayer::System, true, false, 10))

void LogUI::ScriptGenerator() {
    m_textError = FindChildComponent<engine::Text>("m_textError");
    m_btnClose = FindChildComponent<engine::Button>("m_btnClose");
    if (engine::Button* button = m_btnClose.Get()) {
        // Weak: the button's object outlives a closed window until the end of the frame.
        button->onClick().Add([window = weak_from_this()] {
            if (auto self = std::static_pointer_cast<LogUI>(window.lock())) self->OnClickCloseBtn();
        });
    }
}

void LogUI::OnRefresh() {
    const std::any data = UserData();
    // Points into `data`, which therefore has to stay a named local until the last use of `text`.
    const auto* text = std::any_cast<std::string>(&data);
    if (text == nullptr) return;
    _errorTextString.push(*text);
    if (engine::Text* label = m_textError.Get()) label->SetText(*text);
}

void LogUI::OnClickCloseBtn() { PopErrorLog(weak_from_this()).Forget(); }

std::string LogUI::ShownText() const {
    engine::Text* label = m_textError.Get();
    return label != nullptr ? label->text() : std::string();
}

// After errors A and B the label shows B and the stack holds both. The first click pops B and sets
// it, the second sets A, and the third finds the stack empty and closes.
tasks::Task<> LogUI::PopErrorLog(std::weak_ptr<UIBase> window) {
    auto self = std::static_pointer_cast<LogUI>(window.lock());
    if (self == nullptr) co_return;
    if (!self->_errorTextString.empty()) {
        std::string error = std::move(self->_errorTextString.top());
        self->_errorTextString.pop();
        if (engine::Text* label = self->m_textError.Get()) label->SetText(std::move(error));
        co_return;
    }
    self.reset(); // not kept alive across the frame
    co_await tasks::NextFrame();
    self = std::static_pointer_cast<LogUI>(window.lock());
    if (self != nullptr && !self->IsClosed()) self->Close();
}

} // namespace VovavAzurav
