#pragma once
// The two-button modal dialog made from the built-in template "MessageBox". Dialogs survive scene loads
// and are recycled: a dialog is either shown (in the shown list, active) or hidden (kept for reuse).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

class MessageBox {
public:
    using Completed = std::function<void(bool isOk)>;

    // Shows a dialog (the oldest hidden one when there is one, else a new one) and returns it. `ok` and
    // `no` are the captions of the first and second button. The dialog stays owned by the class.
    static MessageBox* Show(const std::string& title, const std::string& content, Completed completed,
                            const std::string& ok, const std::string& no);
    // Hides every shown dialog without answering it.
    static void CloseAll();
    // Destroys every hidden, then every shown dialog and empties both lists.
    static void Dispose();
    // The dialogs shown, in the order they were shown; the hidden ones, oldest first.
    static std::vector<MessageBox*> Showed();
    static std::vector<MessageBox*> Hidden();

    void Close();
    void Hide();
    void OnClickOk();
    void OnClickNo();
    // Records the answer, closes the dialog, then calls the callback once (taken out before the call, so a
    // callback that shows a dialog may get this one back with its own callback intact).
    void HandleEvent(bool isOk);
    void SetContent(const std::string& value);
    void Init(const std::string& title, const std::string& content, const std::string& ok, const std::string& no);
    // Drops the texts and destroys the scene object at once.
    void Destroy();

    bool ok() const { return m_ok; }
    bool Visible() const { return m_visible; }
    engine::GameObject* gameObject() const { return m_gameObject.Get(); }
    // Enumerator step for routines that wait on the dialog: true while it is shown.
    bool MoveNext() const { return m_visible; }
    // The enumerator's element: always null. Reset does nothing.
    std::nullptr_t Current() const { return nullptr; }
    void Reset() {}

    MessageBox() = default;
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

private:
    engine::Ref<engine::Text> _content, _textNo, _textOk, _title;
    engine::Ref<engine::GameObject> m_gameObject;
    Completed completed;
    bool m_ok = false;
    bool m_visible = false;
};
