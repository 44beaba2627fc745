#pragma once
// The error-log window: a stack of error texts, the newest on screen. Its close button shows the stacked
// texts one by one from the newest and closes the window one frame after the stack has run empty. System
// layer, template "LogUI" from the built-in resources (a canvas on the root, a text at "m_textError" and a
// button at "m_btnClose").

#include <stack>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "packages/tasks/Task.h"
#include "ui/window/UIWindow.h"

namespace VovavAzurav {

class LogUI : public UIWindow {
    ENGINE_TYPE(LogUI)
public:
    LogUI() = default;

    // Finds the text and the button; the button's click runs OnClickCloseBtn.
    void ScriptGenerator() override;
    // Pushes the text of UserData and shows it; a show without a text changes nothing.
    void OnRefresh() override;
    void OnClickCloseBtn();
    // Texts waiting to be shown again, the newest on top.
    const std::stack<std::string>& ErrorTexts() const { return _errorTextString; }
    // The label's text; empty without a label.
    std::string ShownText() const;

private:
    // Pops and shows the top text; with none left, waits for the next frame and closes the window.
    static tasks::Task<> PopErrorLog(std::weak_ptr<UIBase> window);

    std::stack<std::string> _errorTextString;
    engine::Ref<engine::Text> m_textError;
    engine::Ref<engine::Button> m_btnClose;
};

} // namespace VovavAzurav
